#pragma once
// A template is an object tree stored as data and copied at run time (Engine::Spawn).

#include <string>

namespace engine {

class Engine;
class Object;

class Template {
public:
    explicit Template(std::string name) : name_(std::move(name)) {}
    virtual ~Template() = default;
    const std::string& name() const { return name_; }

    /// Builds a copy under `parent` (a root when nullptr) with every reference inside it resolved.
    /// The copy is not live yet: no hook has run. Throws DataError when the data is bad.
    virtual Object& Build(Engine& engine, Object* parent) const = 0;

private:
    std::string name_;
};

/// A template-typed field: holds a template by name from the data.
struct TemplateRef {
    const Template* ptr = nullptr;
    TemplateRef() = default;
    TemplateRef(const Template* t) : ptr(t) {}
    explicit operator bool() const { return ptr != nullptr; }
    const Template* operator->() const { return ptr; }
    const Template& operator*() const { return *ptr; }
    bool operator==(const TemplateRef&) const = default;
};

}  // namespace engine
