#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Sequence.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The running game: the active scene, the scene of objects kept across loads, and everything
// the frame drives (lifecycle, timed sequences, delayed calls, destroys, scene switches).
// Engine::Frame calls the steps in order; game code reaches the world through the free
// functions below and through SceneManager.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    // Frame steps, in the order the engine runs them.
    void WakeObjects();
    void FixedUpdateBehaviours();
    void UpdateBehaviours();
    void RunSequencesAndInvokes();
    void LateUpdateBehaviours();
    void EndOfFrame();

    // Destroys every object of every scene with its callbacks (engine shutdown).
    void Shutdown();

    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    // Heard after a scene has been built in place of the last one, before its objects wake
    // (every load logs "Scene loaded: NAME" too, so a run can be followed without a window).
    Event<const std::string&> sceneLoaded;

    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Build a scene right away (start of a run, tests); the previous one is destroyed first.
    bool LoadSceneNow(const std::string& name);

    SequenceHandle StartSequence(Behaviour& owner, std::string name, Sequence sequence);
    void StopSequence(const Behaviour& owner, SequenceHandle handle);
    void StopSequence(const Behaviour& owner, std::string_view name);
    void StopSequencesOf(const Behaviour& owner);
    bool IsSequenceRunning(const Behaviour& owner, SequenceHandle handle) const;
    bool IsSequenceRunning(const Behaviour& owner, std::string_view name) const;
    std::size_t runningSequenceCount() const;

    void Invoke(Behaviour& owner, std::string name, float delay, float repeat, std::function<void()> call);
    void CancelInvoke(const Behaviour& owner, std::string_view name);
    void CancelInvokesOf(const Behaviour& owner);
    bool IsInvoking(const Behaviour& owner, std::string_view name) const;

    void MarkLifecycleDirty() { lifecycleDirty_ = true; }
    // Objects or behaviours came or went, or a behaviour showed it needs no per-frame call: the
    // frame's lists of behaviours are rebuilt before the next pass.
    static void NoteStructureChange();

    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (auto* t = active_->FindObjectOfType<T>(includeInactive)) return t;
        return persistent_->FindObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        persistent_->FindObjectsOfType<T>(out, includeInactive);
        active_->FindObjectsOfType<T>(out, includeInactive);
        return out;
    }
    // Every scene in frame order: the kept objects first, then the active scene.
    // Moves the whole world by `offset`, so that a long run can come back toward the origin and
    // keep full float precision far down the road: every root object (active or not) moves,
    // then every component hears of it through OnOriginShift. Bodies follow their transforms
    // before the next physics step with their velocities, and overlaps that held go on holding.
    void ShiftOrigin(const Vec3& offset);
    // How far the world has been moved in all: a position now, less this, is where it would be
    // had the world never moved (what a record of positions over time compares).
    const Vec3& originShift() const { return originShift_; }

    template <class F>
    void ForEachObject(F&& f) {
        for (Scene* s : {persistent_.get(), active_.get()})
            for (std::size_t i = 0; i < s->objects_.size(); ++i) f(*s->objects_[i]);
    }

private:
    struct SequenceEntry {
        std::uint64_t id;
        const Behaviour* owner;
        std::string name;
        Sequence sequence;
        bool stopped = false;
        bool running = false;
    };
    struct InvokeEntry {
        const Behaviour* owner;
        std::string name;
        double due;
        float repeat;   // 0: once
        std::function<void()> call;
        bool cancelled = false;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        double due;
    };
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        double startedAt = 0.0;
        bool active = false;
    };

    // The behaviours each per-frame pass calls, in frame order (the kept objects first, then the
    // active scene; objects in creation order, behaviours in attach order), all of them whatever
    // their activity: the pass checks that as it goes.
    enum Pass { kFixedPass, kUpdatePass, kLatePass, kPassCount };
    template <class F>
    void RunPass(Pass pass, F&& call);
    void RebuildPasses();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(GameObject& object, Component& component);
    void RemoveFromScene(GameObject& object);
    void SwitchScene(const std::string& name);
    void DestroyAllIn(Scene& scene);
    void MoveToPersistent(GameObject& root);

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<SequenceEntry> sequences_;
    std::vector<InvokeEntry> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::vector<std::pair<Ref<GameObject>, Ref<Component>>> componentDestroys_;
    std::vector<Ref<GameObject>> keepOnLoad_;
    Vec3 originShift_{0.0f};
    PendingLoad pendingLoad_;
    std::uint64_t nextSequenceId_ = 1;
    bool lifecycleDirty_ = true;
    std::array<std::vector<Behaviour*>, kPassCount> passes_;
    std::uint64_t passesBuiltAt_ = 0;   // the structure version the lists were built at
    bool inPass_ = false;
    bool passBroken_ = false;           // something the pass lists point at was freed during it
    World* previous_ = nullptr;
};

// What game code calls.
using Prefab = std::function<GameObject*(Scene&)>;
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
void Destroy(GameObject* object, float delaySeconds = 0.0f);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);
GameObject* FindGameObject(std::string_view name);
// How far the running world has been moved back toward the origin in all (zero without one).
inline Vec3 OriginShift() {
    const World* w = World::Current();
    return w ? w->originShift() : Vec3(0.0f);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    World* w = World::Current();
    return w ? w->FindObjectOfType<T>(includeInactive) : nullptr;
}

} // namespace engine
