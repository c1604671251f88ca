/*
 * Runs a game world frame by frame: it wakes behaviours, calls their per-frame methods from cached
 * lists, steps timed sequences and delayed calls, and at the end of the frame carries out destroys
 * and scene switches. Destroy, DontDestroyOnLoad and LoadScene only queue a request for
 * EndOfFrame, so that loops over objects don't lose what they are walking. LoadSceneNow and
 * Shutdown destroy at once, and a pass they interrupt stops early. Sequences and delayed calls are
 * tied to an owning behaviour and end with it. The free functions at the end act on the current
 * world.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
World* g_current = nullptr;

std::string KnownScenesText() {
    std::string known;
    for (auto& n : SceneManager::RegisteredNames()) {
        if (!known.empty()) known += ", ";
        known += n;
    }
    return known.empty() ? "none" : known;
}
} // namespace

World::World()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      active_(std::make_unique<Scene>("Untitled")) {
    // Worlds can nest: the newest is current, and its destructor hands the role back to the one
    // before it.
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    // Runs while this world is still current, so OnDisable and OnDestroy handlers that use the
    // free functions reach it.
    Shutdown();
    if (g_current == this) g_current = previous_;
}

World* World::Current() { return g_current; }

// ---------------------------------------------------------------------------------------------
// Lifecycle

void World::WakeObjects() {
    // Awake / OnEnable of everything new or re-activated, then Start; objects created by those
    // calls wake in the same frame (a few rounds at most).
    for (int round = 0; round < 8 && lifecycleDirty_; ++round) {
        // Cleared before the walks, so a change made by a callback sets it again and earns another
        // round. If it is still set after eight rounds, the rest waits for the next call.
        lifecycleDirty_ = false;
        ForEachObject([&](GameObject& obj) {
            if (obj.destroying_ || !obj.activeInHierarchy()) return;
            // The size is read again on each turn because a callback may attach more behaviours to
            // this object.
            for (std::size_t i = 0; i < obj.behaviours_.size(); ++i) {
                Behaviour* b = obj.behaviours_[i];
                if (b->pendingDestroy_) continue;
                // Awake runs once on an active object even if the behaviour is disabled; OnEnable
                // and Start wait for enabled_.
                if (!b->awoken_) {
                    b->awoken_ = true;
                    b->Awake();
                }
                // Awake may have deactivated its own object, in which case OnEnable must wait
                // until it is active again.
                if (!obj.activeInHierarchy()) return;
                if (b->enabled_ && !b->enableCalled_) {
                    b->enableCalled_ = true;
                    b->OnEnable();
                }
            }
        });
        // A second walk, so that Start runs after the Awake and OnEnable calls of this round and
        // can rely on what they set up in other objects.
        ForEachObject([&](GameObject& obj) {
            if (obj.destroying_ || !obj.activeInHierarchy()) return;
            for (std::size_t i = 0; i < obj.behaviours_.size(); ++i) {
                Behaviour* b = obj.behaviours_[i];
                if (b->pendingDestroy_ || !b->enableCalled_ || b->started_) continue;
                b->started_ = true;
                b->Start();
                if (!obj.activeInHierarchy()) return;
            }
        });
    }
}

namespace {
// Counts every change the pass lists depend on, in any world (a scene may be built while another
// world is current): a list built at an older count is rebuilt.
std::uint64_t g_structureVersion = 1;
} // namespace

// Only marks the lists as outdated. The version starts at 1 and passesBuiltAt_ at 0, so the first
// pass builds them.
void World::NoteStructureChange() { ++g_structureVersion; }

// Must not run while a pass is walking a list, since it clears all three; RunPass calls it only
// before its loop begins.
void World::RebuildPasses() {
    for (auto& list : passes_) list.clear();
    ForEachObject([&](GameObject& obj) {
        for (Behaviour* b : obj.behaviours_) {
            if (b->Needs(Behaviour::kFixedUpdateCall)) passes_[kFixedPass].push_back(b);
            if (b->Needs(Behaviour::kUpdateCall)) passes_[kUpdatePass].push_back(b);
            if (b->Needs(Behaviour::kLateUpdateCall)) passes_[kLatePass].push_back(b);
        }
    });
    passesBuiltAt_ = g_structureVersion;
}

template <class F>
void World::RunPass(Pass pass, F&& call) {
    if (passesBuiltAt_ != g_structureVersion) RebuildPasses();
    // Objects and behaviours made during the pass have not started and are not in the list;
    // nothing in it is freed during a pass (destroys wait for the end of the frame), unless a
    // callback tears the scene down, which ends the pass.
    inPass_ = true;
    passBroken_ = false;
    const std::vector<Behaviour*>& list = passes_[pass];
    // passBroken_ is tested before list[i] is read, because after a teardown the remaining
    // pointers may refer to freed behaviours. The ones not yet reached miss this pass.
    for (std::size_t i = 0; i < list.size() && !passBroken_; ++i) {
        Behaviour* b = list[i];
        const GameObject* obj = b->gameObject();
        // The lists hold behaviours whatever their state, so activity is checked at the moment of
        // the call. A behaviour disabled or marked for destruction earlier in the same pass is
        // skipped.
        if (!b->started_ || !b->enableCalled_ || b->pendingDestroy_ || obj->destroying_ || !obj->activeInHierarchy())
            continue;
        call(*b);
    }
    inPass_ = false;
}

void World::ShiftOrigin(const Vec3& offset) {
    originShift_ += offset;
    ForEachObject([&](GameObject& obj) {
        Transform& t = obj.transform();
        // Only roots move, since children follow through their parent. With an offset of -5000, a
        // root at 5000 goes to 0 and its child at local 3 goes from 5003 to 3; moving the child as
        // well would shift it twice.
        if (!t.parent()) t.SetPosition(t.position() + offset);
    });
    // A separate walk, so that a component hearing of the shift finds the other objects already
    // moved.
    ForEachObject([&](GameObject& obj) {
        if (obj.destroying_) return;
        for (std::size_t i = 0; i < obj.components_.size(); ++i) obj.components_[i]->OnOriginShift(offset);
    });
}

void World::FixedUpdateBehaviours() {
    RunPass(kFixedPass, [](Behaviour& b) { b.FixedUpdate(); });
}

void World::UpdateBehaviours() {
    RunPass(kUpdatePass, [](Behaviour& b) { b.Update(); });
}

void World::LateUpdateBehaviours() {
    RunPass(kLatePass, [](Behaviour& b) { b.LateUpdate(); });
}

// ---------------------------------------------------------------------------------------------
// Timed sequences and delayed calls

SequenceHandle World::StartSequence(Behaviour& owner, std::string name, Sequence sequence) {
    if (!sequence.Valid()) return {};
    GameObject* obj = owner.gameObject();
    // Sequences start only on an active object. Being refused is logged as a warning and returns
    // an empty handle.
    if (!obj || obj->destroying_ || !obj->activeInHierarchy()) {
        Log::Warning("Sequence '" + name + "' could not start: " +
                     (obj ? "'" + obj->name + "' is inactive" : std::string("no object")));
        return {};
    }
    std::uint64_t id = nextSequenceId_++;
    sequences_.push_back(SequenceEntry{id, &owner, std::move(name), std::move(sequence)});
    // Like any timed routine, it runs at once up to its first wait.
    std::size_t index = sequences_.size() - 1;
    sequences_[index].running = true;
    // The body may start other sequences and make the vector reallocate, so it is resumed through
    // a copied handle, and the entry is looked up again by id afterwards.
    Sequence::Handle h = sequences_[index].sequence.handle();
    h.resume();
    auto it = std::find_if(sequences_.begin(), sequences_.end(),
                           [id](const SequenceEntry& e) { return e.id == id; });
    if (it != sequences_.end()) {
        it->running = false;
        // The body stopped itself during its first step. Its coroutine couldn't be destroyed while
        // executing, so that happens here, after it has suspended.
        if (it->stopped) it->sequence = Sequence{};
    }
    return SequenceHandle{id};
}

// The owner must match as well as the id, so a behaviour can't stop another's sequence by its
// handle. A sequence that is executing is only marked; whoever resumed it releases it afterwards.
// Entries stay in the vector because RunSequencesAndInvokes may be walking it by index.
void World::StopSequence(const Behaviour& owner, SequenceHandle handle) {
    for (auto& e : sequences_) {
        if (e.id != handle.id || e.owner != &owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running) e.sequence = Sequence{};
    }
}

// Names need not be unique: this stops every sequence of the owner that bears the name.
void World::StopSequence(const Behaviour& owner, std::string_view name) {
    for (auto& e : sequences_) {
        if (e.owner != &owner || e.name != name || e.stopped) continue;
        e.stopped = true;
        if (!e.running) e.sequence = Sequence{};
    }
}

void World::StopSequencesOf(const Behaviour& owner) {
    for (auto& e : sequences_) {
        if (e.owner != &owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running) e.sequence = Sequence{};
    }
}

// A sequence that finished or was stopped counts as not running even while its entry still waits
// to be swept out.
bool World::IsSequenceRunning(const Behaviour& owner, SequenceHandle handle) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const SequenceEntry& e) {
        return e.id == handle.id && e.owner == &owner && !e.stopped && !e.sequence.Done();
    });
}

bool World::IsSequenceRunning(const Behaviour& owner, std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const SequenceEntry& e) {
        return e.owner == &owner && e.name == name && !e.stopped && !e.sequence.Done();
    });
}

std::size_t World::runningSequenceCount() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
        [](const SequenceEntry& e) { return !e.stopped && !e.sequence.Done(); }));
}

void World::Invoke(Behaviour& owner, std::string name, float delay, float repeat,
                   std::function<void()> call) {
    // A negative delay counts as 0, and a repeat of 0 or less means a single call. The due time is
    // on the Time::time clock.
    invokes_.push_back(InvokeEntry{&owner, std::move(name), Time::time + std::max(0.0f, delay),
                                   std::max(0.0f, repeat), std::move(call)});
}

// Only marks the entries, since a delayed call may cancel others while the loop over invokes_ is
// under way; that loop skips them and erases them at its end.
void World::CancelInvoke(const Behaviour& owner, std::string_view name) {
    for (auto& e : invokes_)
        if (e.owner == &owner && e.name == name) e.cancelled = true;
}

void World::CancelInvokesOf(const Behaviour& owner) {
    for (auto& e : invokes_)
        if (e.owner == &owner) e.cancelled = true;
}

bool World::IsInvoking(const Behaviour& owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return e.owner == &owner && e.name == name && !e.cancelled;
    });
}

void World::RunSequencesAndInvokes() {
    // Service completions first: they may start sequences or set flags that waits read.
    MainThread::Drain();
    // Entries started during this loop already ran their first step and wait at least a frame.
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].stopped || sequences_[i].sequence.Done()) continue;
        if (!sequences_[i].sequence.Ready()) continue;
        std::uint64_t id = sequences_[i].id;
        sequences_[i].running = true;
        sequences_[i].sequence.Step();   // may start or stop sequences (the vector may grow)
        // The step may have emptied the list, for instance through Shutdown, so the entry is
        // touched only if the same id is still in this place.
        if (i < sequences_.size() && sequences_[i].id == id) {
            sequences_[i].running = false;
            if (sequences_[i].stopped) sequences_[i].sequence = Sequence{};
        }
    }
    // Swept after the loop so that indices stay valid during it. A running entry is kept, as its
    // coroutine is still on the call stack.
    std::erase_if(sequences_, [](const SequenceEntry& e) {
        return !e.running && (e.stopped || e.sequence.Done());
    });

    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        // The small tolerance lets a call run on the frame it is due despite rounding in the added
        // times.
        if (invokes_[i].cancelled || Time::time + 1e-5 < invokes_[i].due) continue;
        std::function<void()> call;
        if (invokes_[i].repeat > 0.0f) {
            // Counts from the due time and not from now, so the rhythm doesn't drift: due at 1.0
            // with repeat 0.5 and run at 1.02, it is next due at 1.5. After a long frame it
            // catches up by one call per run of this loop.
            invokes_[i].due += invokes_[i].repeat;
            // The function is copied out because the call may add invokes and move the entries
            // while it executes.
            call = invokes_[i].call;
        } else {
            // Marked before the call, so IsInvoking is already false inside it and the function
            // can schedule itself again under the same name.
            invokes_[i].cancelled = true;
            call = std::move(invokes_[i].call);
        }
        if (call) call();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---------------------------------------------------------------------------------------------
// Destroying, keeping across loads, switching scenes

void World::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroying_) return;
    // Held as a Ref, so a request whose object has gone by another route in the meantime finds
    // nothing and is dropped. Requesting the same object twice therefore destroys it once.
    destroys_.push_back({Ref<GameObject>(object), Time::time + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component) {
    if (!component || component->pendingDestroy_ || !component->gameObject()) return;
    // Set at once though the component lives until the end of the frame: waking and the passes
    // skip it from here on, and a second request does nothing.
    component->pendingDestroy_ = true;
    component->gameObject()->ForgetLookups();
    componentDestroys_.push_back({Ref<GameObject>(component->gameObject()), Ref<Component>(component)});
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree is kept, because destroying a root takes its children along. The move itself
    // waits for EndOfFrame, as the scene's object list may be in use now.
    GameObject* root = object->transform().root()->gameObject();
    root->keepOnLoad_ = true;
    keepOnLoad_.push_back(Ref<GameObject>(root));
}

void World::DestroyComponentNow(GameObject& obj, Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        // OnDisable is called only to match an earlier OnEnable, and likewise OnDestroy below only
        // after Awake.
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        StopSequencesOf(*b);
        CancelInvokesOf(*b);
        if (b->awoken_) b->OnDestroy();
        std::erase(obj.behaviours_, b);
        NoteStructureChange();
    }
    component.OnDetached();
    component.MarkDestroyed();
    // Frees the component, so neither it nor b may be used after this line.
    std::erase_if(obj.components_, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    obj.ForgetLookups();
    if (inPass_) passBroken_ = true;
}

void World::DestroyNow(GameObject& obj) {
    if (obj.destroying_) return;
    // Comes before destroying_ is set and before the children go, so OnDisable handlers still find
    // the whole tree in place.
    if (obj.activeInHierarchy()) obj.NotifyDisabledRecursive();
    obj.destroying_ = true;
    // Taken as a copy of Refs because each destroyed child removes itself from children(), and a
    // callback may destroy a sibling before its turn.
    std::vector<Ref<GameObject>> children;
    for (Transform* c : obj.transform_.children()) children.emplace_back(c->gameObject());
    for (auto& c : children)
        if (GameObject* child = c.get()) DestroyNow(*child);
    for (std::size_t i = 0; i < obj.behaviours_.size(); ++i) {
        Behaviour* b = obj.behaviours_[i];
        StopSequencesOf(*b);
        CancelInvokesOf(*b);
        if (b->awoken_) b->OnDestroy();
    }
    for (auto& c : obj.components_) {
        c->OnDetached();
        c->MarkDestroyed();
    }
    obj.transform_.DetachFromParent();
    obj.EndLife();
    // Erasing the owning pointer frees obj, so this has to be the last step.
    RemoveFromScene(obj);
}

void World::RemoveFromScene(GameObject& obj) {
    auto& list = obj.scene_->objects_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &obj; });
    if (it == list.end()) return;
    list.erase(it);
    NoteStructureChange();
    // The pass lists may still point at behaviours of the freed object, so a pass under way must
    // stop.
    if (inPass_) passBroken_ = true;
}

void World::DestroyAllIn(Scene& scene) {
    std::vector<Ref<GameObject>> roots;
    for (auto& o : scene.objects_)
        if (!o->transform_.parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (GameObject* g = r.get()) DestroyNow(*g);
    // Anything left (a child whose root lives elsewhere) goes too.
    while (!scene.objects_.empty()) DestroyNow(*scene.objects_.back());
}

void World::MoveToPersistent(GameObject& root) {
    if (root.scene_ == persistent_.get()) return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        subtree.push_back(&g);
        for (Transform* c : g.transform_.children()) collect(*c->gameObject());
    };
    collect(root);
    // Each object is looked up in its own scene's list, since a subtree can span scenes. Only the
    // owning pointer moves; the object keeps its address, so links and Refs to it hold.
    for (GameObject* g : subtree) {
        auto& list = g->scene_->objects_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == g; });
        if (it == list.end()) continue;
        std::unique_ptr<GameObject> owned = std::move(*it);
        list.erase(it);
        g->scene_ = persistent_.get();
        persistent_->objects_.push_back(std::move(owned));
    }
    NoteStructureChange();
}

void World::SwitchScene(const std::string& name) {
    const SceneBuilder* builder = SceneManager::FindBuilder(name);
    if (!builder) return;
    // The old scene is emptied while it is still active_, so OnDestroy handlers see a valid active
    // scene. Objects moved to the persistent scene earlier are untouched.
    DestroyAllIn(*active_);
    active_ = std::make_unique<Scene>(name);
    (*builder)(*active_);
    lifecycleDirty_ = true;
    Log::Info("Scene loaded: " + name);
    sceneLoaded.Invoke(name);
}

bool World::LoadScene(const std::string& name) {
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name is registered "
                   "(known: " + KnownScenesText() + ")");
        return false;
    }
    // Only one load can be pending: a newer request replaces it and marks the older operation as
    // failed.
    if (pendingLoad_.active && pendingLoad_.operation) pendingLoad_.operation->failed = true;
    pendingLoad_ = PendingLoad{name, nullptr, Time::realtimeSinceStartup, true};
    return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!LoadScene(name)) {
        op->failed = true;
        op->isDone = true;
        return op;
    }
    // Attached after LoadScene, which resets the pending load with no operation. Having one is
    // what makes EndOfFrame wait for asyncLoadSeconds.
    pendingLoad_.operation = op;
    return op;
}

bool World::LoadSceneNow(const std::string& name) {
    if (!SceneManager::IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: no scene of that name is registered "
                   "(known: " + KnownScenesText() + ")");
        return false;
    }
    // Drops a queued load, which would otherwise replace this scene at the end of the frame.
    pendingLoad_ = {};
    SwitchScene(name);
    return true;
}

void World::EndOfFrame() {
    for (std::size_t i = 0; i < componentDestroys_.size(); ++i) {
        // Copied out of the vector because OnDisable or OnDestroy may queue more components, which
        // this loop then also reaches.
        auto [obj, comp] = componentDestroys_[i];
        if (obj && comp) DestroyComponentNow(*obj.get(), *comp.get());
    }
    componentDestroys_.clear();

    // Must come before the load below, or kept objects would still be in the active scene when it
    // is destroyed.
    for (auto& keep : keepOnLoad_)
        if (GameObject* g = keep.get()) MoveToPersistent(*g);
    keepOnLoad_.clear();

    // OnDestroy handlers may destroy more; take the due ones until none is left.
    bool any = true;
    while (any) {
        any = false;
        for (std::size_t i = 0; i < destroys_.size(); ++i) {
            if (destroys_[i].due > Time::time + 1e-5) continue;
            Ref<GameObject> target = destroys_[i].object;
            // Erased before the destroy, whose callbacks may add entries. The search then restarts
            // from the front, since positions may have changed.
            destroys_.erase(destroys_.begin() + static_cast<std::ptrdiff_t>(i));
            if (GameObject* g = target.get()) DestroyNow(*g);
            any = true;
            break;
        }
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object; });

    if (pendingLoad_.active) {
        auto op = pendingLoad_.operation;
        // A plain LoadScene has no operation and switches at the end of the same frame; an async
        // one waits until its time has passed.
        bool ready = !op || Time::realtimeSinceStartup - pendingLoad_.startedAt >=
                                SceneManager::asyncLoadSeconds;
        if (ready) {
            std::string name = pendingLoad_.name;
            // Cleared before the switch, so a load requested by a callback during it survives for
            // the next EndOfFrame.
            pendingLoad_ = {};
            SwitchScene(name);
            if (op) {
                op->progress = 1.0f;
                op->isDone = true;
            }
        } else if (SceneManager::asyncLoadSeconds > 0.0f) {
            float t = static_cast<float>((Time::realtimeSinceStartup - pendingLoad_.startedAt) /
                                         SceneManager::asyncLoadSeconds);
            // Held at 0.9 until the switch and never falling: with asyncLoadSeconds 2 and one
            // second gone, t is 0.5 and progress 0.45. op can't be null here, as a null one counts
            // as ready.
            op->progress = std::min(0.9f, std::max(op->progress, t * 0.9f));
        }
    }
}

void World::Shutdown() {
    pendingLoad_ = {};
    DestroyAllIn(*active_);
    DestroyAllIn(*persistent_);
    // The queues are cleared after the objects, because OnDestroy handlers may still add to them.
    sequences_.clear();
    invokes_.clear();
    destroys_.clear();
    componentDestroys_.clear();
    keepOnLoad_.clear();
}

// The active scene wins when both scenes hold the name, the reverse of ForEachObject's order.
GameObject* World::Find(std::string_view name) const {
    if (auto* g = active_->Find(name)) return g;
    return persistent_->Find(name);
}

// ---------------------------------------------------------------------------------------------

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    World* w = World::Current();
    if (!w || !prefab) {
        Log::Error("Instantiate called without a running world or prefab");
        return nullptr;
    }
    // The prefab builds in the active scene, even when the parent belongs to the persistent one.
    GameObject* g = prefab(w->activeScene());
    // Passing false keeps the prefab's local pose, which is then read relative to the parent.
    if (g && parent) g->transform().SetParent(parent, false);
    return g;
}

GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    GameObject* g = Instantiate(prefab, parent);
    // Set after parenting, so the given pose is in world space whether or not there is a parent.
    if (g) g->transform().SetPositionAndRotation(position, rotation);
    return g;
}

// Without a current world this and the functions below do nothing or return null.
void Destroy(GameObject* object, float delaySeconds) {
    if (World* w = World::Current()) w->Destroy(object, delaySeconds);
}

void Destroy(Component* component) {
    if (World* w = World::Current()) w->Destroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (World* w = World::Current()) w->DontDestroyOnLoad(object);
}

GameObject* FindGameObject(std::string_view name) {
    World* w = World::Current();
    return w ? w->Find(name) : nullptr;
}

} // namespace engine
