#pragma once

// The hook interface of pooled components: they reset themselves when handed out and taken back
// instead of relying on creation and destruction.
class IInitable {
public:
    virtual ~IInitable() = default;
    // After the object has been handed out and activated.
    virtual void Init() = 0;
    // While the object is being taken back, after it has been deactivated.
    virtual void DeInit() = 0;
};
