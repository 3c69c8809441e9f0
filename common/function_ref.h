// A callable handed down a call and not kept: the caller's object and one
// function that calls it. std::function copies the callable and carries a
// manager for each kind of it, which every engine would pay for a callback
// that never outlives the call it is passed to.
//
//   bool copy(const std::string& name, FunctionRef<int(Notification&)> notify);
//   copy("file1.cab", [&](Notification& n) { return handle(n); });
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace kv {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& f)  // NOLINT: converts from any callable, as std::function does
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace kv
