// Zone listing: every zone manager result is checked, and every enumerated position keeps a node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "config/engine/SecurityZones.h"
#include "config/engine/SettingsEngine.h"

using namespace gv;

namespace {

// A zone manager whose enumeration and failures the test chooses. Zone ids are 10 + position.
class FakeZoneManager final : public IInternetZoneManager {
public:
    // When set, CreateZoneEnumerator fails before writing the id or the count, so the listing has
    // no enumerator to destroy.
    bool enumeratorFails = false;
    std::vector<std::wstring> zones;  // display names; "!at" = GetZoneAt fails, "!attr" = attributes fail
    // Counts DestroyZoneEnumerator calls made with the id 77 that CreateZoneEnumerator hands out,
    // so a test sees the enumerator released exactly once.
    int destroyed = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed reference counts: the fake lives on the test's stack and Release never deletes it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateZoneEnumerator(DWORD* id, DWORD* count, DWORD) override {
        if (enumeratorFails) return E_FAIL;
        *id = 77;
        *count = static_cast<DWORD>(zones.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetZoneAt(DWORD id, DWORD index, DWORD* zone) override {
        // A wrong id, an index past the end or a "!at" entry fails without writing the zone, so
        // the listing has only the position to name it by.
        if (id != 77 || index >= zones.size() || zones[index] == L"!at") return E_INVALIDARG;
        *zone = 10 + index;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetZoneAttributes(DWORD zone, ZONEATTRIBUTES* attrs) override {
        // at() throws for a zone id this fake never handed out.
        const std::wstring& name = zones.at(zone - 10);
        if (name == L"!attr") return E_FAIL;
        // Fill the whole field so an unterminated name would show.
        std::fill(std::begin(attrs->szDisplayName), std::end(attrs->szDisplayName), L'#');
        // A name of MAX_ZONE_PATH characters or more is not copied, so the field stays all '#'
        // with no terminator.
        if (name.size() < MAX_ZONE_PATH) wcscpy(attrs->szDisplayName, name.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DestroyZoneEnumerator(DWORD id) override {
        // Only the handed-out id counts, so a destroy with any other id leaves the count
        // unchanged.
        if (id == 77) ++destroyed;
        return S_OK;
    }

    // These return E_NOTIMPL, so a listing that called any of them would get a failure.
    HRESULT STDMETHODCALLTYPE SetZoneAttributes(DWORD, ZONEATTRIBUTES*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetZoneCustomPolicy(DWORD, REFGUID, BYTE**, DWORD*, URLZONEREG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetZoneCustomPolicy(DWORD, REFGUID, BYTE*, DWORD, URLZONEREG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetZoneActionPolicy(DWORD, DWORD, BYTE*, DWORD, URLZONEREG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetZoneActionPolicy(DWORD, DWORD, BYTE*, DWORD, URLZONEREG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PromptAction(DWORD, HWND, LPCWSTR, LPCWSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LogAction(DWORD, LPCWSTR, LPCWSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTemplatePoliciesToZone(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
};

}  // namespace

TEST(SecurityZones, FailuresKeepEveryPositionWithAFallbackName) {
    FakeZoneManager zm;
    zm.zones = {L"My Computer", L"!at", L"!attr", L"Internet"};
    // Position 1 fails GetZoneAt and is named by its position, "Zone 1"; position 2 gets id 12 but
    // its attributes fail, so it is named by that id, "Zone 12". All four positions stay, in
    // order.
    EXPECT_EQ(ListZonesFrom(zm), (std::vector<std::wstring>{L"My Computer", L"Zone 1", L"Zone 12", L"Internet"}));
    EXPECT_EQ(zm.destroyed, 1);
}

TEST(SecurityZones, NoEnumeratorGivesNoZonesAndNothingToDestroy) {
    FakeZoneManager zm;
    zm.zones = {L"Internet"};
    zm.enumeratorFails = true;
    // The zone list holds one name, yet nothing is listed because no enumerator was made.
    EXPECT_TRUE(ListZonesFrom(zm).empty());
    EXPECT_EQ(zm.destroyed, 0);
}

TEST(SecurityZones, AnUnterminatedDisplayNameIsCutAtTheField) {
    FakeZoneManager zm;
    // Exactly MAX_ZONE_PATH characters is too long to copy, which leaves the field unterminated.
    zm.zones = {std::wstring(MAX_ZONE_PATH, L'x')};
    const auto names = ListZonesFrom(zm);
    ASSERT_EQ(names.size(), 1u);
    // Of the field's MAX_ZONE_PATH slots, the listing keeps the first MAX_ZONE_PATH - 1 fill
    // characters as the name.
    EXPECT_EQ(names[0], std::wstring(MAX_ZONE_PATH - 1, L'#'));
}

TEST(SecurityZones, TheBrowsersZoneManagerListsNamedZones) {
    // This uses the machine's real zone manager, so it checks only that names are non-empty and
    // distinct, whatever zones exist.
    const auto names = ListSecurityZones();
    for (const auto& n : names) EXPECT_FALSE(n.empty());
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()).size(), names.size());
}
