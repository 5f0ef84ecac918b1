// SPDX-License-Identifier: MIT
// Owner-managed object lifetime and the base exception class of the cipher framework.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace velorna {

// Base of every failure the framework raises; carries a fixed English message.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  std::string Message() const { return what(); }
};

// A component created with an owner is destroyed by that owner unless it is destroyed first, in
// which case it leaves the owner's list. Owned components must therefore live on the heap.
class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();

  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  std::size_t ComponentCount() const { return components_.size(); }
  TComponent* Components(std::size_t index) const { return components_.at(index); }

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* owner_;
  std::vector<TComponent*> components_;
};

}  // namespace velorna
