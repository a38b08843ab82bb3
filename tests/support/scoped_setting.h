#pragma once
// A setting (a static threshold, say) changed for the length of a test and put back after it.
namespace corvane::test {

template <class T>
class ScopedSetting {
public:
    ScopedSetting(T& setting, T value) : setting_(setting), saved_(setting) { setting_ = value; }
    ~ScopedSetting() { setting_ = saved_; }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    T& setting_;
    T saved_;
};

}  // namespace corvane::test
