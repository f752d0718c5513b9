// A callable passed to a function that calls it before it returns and keeps nothing of
// it: a reference to the caller's lambda, where a std::function would copy it and
// compile, for every lambda of the program, the code to copy, destroy and name it.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace os {

template <typename Signature>
class FunctionRef;

template <typename R, typename... Args>
class FunctionRef<R(Args...)> {
 public:
  // Implicit, as std::function's: a lambda is passed where the call takes one. The
  // lambda must outlive the call, as a temporary argument does.
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
  FunctionRef(
      F&& callable) noexcept  // NOLINT(google-explicit-constructor,bugprone-forwarding-reference-overload)
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_([](void* object, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

}  // namespace os
