// The Win32 backend's tests: COM is made ready for WIC and the painter before any test runs.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// COM for the life of the program, on the thread that runs every test.
class ComApartment {
public:
    ComApartment() : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(m_result)) {
            ::CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const ComApartment com;
    if (FAILED(com.Result())) {
        std::fprintf(stderr, "CoInitializeEx (apartment-threaded) failed: 0x%08lx\n",
                     static_cast<unsigned long>(com.Result()));
        return 1;
    }
    return RUN_ALL_TESTS();
}
