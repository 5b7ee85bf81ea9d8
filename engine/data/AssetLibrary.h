#pragma once
// Named assets (sounds, textures, fonts, materials) that data fields refer to by name. Modules add a
// provider per asset type; each asset is made once, on first use, and kept for the run.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>

namespace engine {

/// Names asset type T in AssetTypeKey: a complete type even where T is only declared.
template <class T> struct AssetKind {};

/// The key of asset type T in the library. Works where T is only declared (an Asset<T> field in a
/// header) and is the same key in every translation unit: a pointer to an incomplete type would get a
/// type_info of its own in each, and libc++ compares type_infos by address.
template <class T> std::type_index AssetTypeKey() { return std::type_index(typeid(AssetKind<T>)); }

class AssetLibrary {
public:
    /// `make(name)` returns the asset, or nullptr when there is none of that name.
    template <class T> void AddProvider(std::function<std::shared_ptr<const T>(const std::string&)> make) {
        providers_[AssetTypeKey<T>()] = [make](const std::string& n) -> std::shared_ptr<const void> { return make(n); };
    }
    /// The asset of type T named `name` (made on first use), or nullptr when there is none.
    template <class T> const T* Get(const std::string& name) { return static_cast<const T*>(Find(AssetTypeKey<T>(), name)); }
    /// The asset of the type with key `type` (AssetTypeKey<T>()), or nullptr when no provider knows it.
    /// Found assets are kept for the run.
    const void* Find(std::type_index type, const std::string& name);
    /// Whether any module provides assets of this type.
    bool HasProvider(std::type_index type) const { return providers_.count(type) != 0; }
    /// Assets of type T are made when the loader first checks a template that names them (as the
    /// scene that can spawn it loads) rather than at the copy's first build in play: for assets read
    /// and parsed from files, which would otherwise be parsed mid-ride.
    template <class T> void PrepareOnLoad() { preparedOnLoad_.insert(AssetTypeKey<T>()); }
    bool PreparedOnLoad(std::type_index type) const { return preparedOnLoad_.count(type) != 0; }

private:
    std::map<std::type_index, std::function<std::shared_ptr<const void>(const std::string&)>> providers_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
    std::set<std::type_index> preparedOnLoad_;
};

}  // namespace engine
