#include "engine/storage/Prefs.h"

#include "engine/core/EngineState.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDir.h"

#include <memory>

namespace engine {

namespace {

struct PrefsState {
    PrefsState() {
        // The lazy store may log while it closes at exit: make sure the console is built first,
        // so it is torn down after us.
        Log::RemoveSink(0);
    }
    SettingsStore* attached = nullptr;
    std::unique_ptr<SettingsStore> own;
};

// A new engine attaches its own store; a store opened lazily before is closed (committed) then.
EngineState<PrefsState> g_prefs;

PrefsState& State() { return *g_prefs; }

SettingsStore* Current() {
    auto& s = State();
    return s.attached ? s.attached : s.own.get();
}

} // namespace

SettingsStore& Prefs::Store() {
    auto& s = State();
    if (s.attached) return *s.attached;
    if (!s.own) {
        s.own = std::make_unique<SettingsStore>();
        s.own->Open(DataDir::Path() / SettingsStore::kFileName);
    }
    return *s.own;
}

void Prefs::Attach(SettingsStore* store) {
    auto& s = State();
    if (store) s.own.reset();
    s.attached = store;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}

void Prefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }

void Prefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }

void Prefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

bool Prefs::HasKey(const std::string& key) { return Store().HasKey(key); }

void Prefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }

void Prefs::DeleteAll() { Store().DeleteAll(); }

void Prefs::Save() { Store().Save(); }

void Prefs::EndFrame() {
    if (SettingsStore* store = Current()) store->EndFrame();
}

} // namespace engine
