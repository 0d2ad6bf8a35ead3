#pragma once

#include <vector>

namespace korpel::classlib {

// The root of everything that raises events; handlers receive it as Sender.
class TObject {
public:
    virtual ~TObject() = default;
};

// A component belongs to an owner, which destroys it with itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

protected:
    // Destroys the owned components, the last created first. Classes whose
    // components lean on their own resources call it before releasing them.
    void DestroyComponents();

private:
    void Remove(TComponent* component);

    TComponent* owner_;
    std::vector<TComponent*> components_;
};

}  // namespace korpel::classlib
