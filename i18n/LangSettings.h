#pragma once

#include <string>
#include <string_view>

// Settings of the translation tables, in one place.
namespace LangSettings {

// The partner broadcaster's web site. The level map shows German players an invitation to it (the
// German "NewLevels" text) and a button that opens it. Texts name it wherever "{partnerSite}" stands.
inline constexpr std::string_view kPartnerSiteAddress = "https://www.vantro.example/";

inline constexpr std::string_view kPartnerSitePlaceholder = "{partnerSite}";

// The address as a text names it: without the scheme and the final slash.
inline std::string PartnerSiteForDisplay() {
    std::string_view s = kPartnerSiteAddress;
    if (auto scheme = s.find("://"); scheme != std::string_view::npos) s.remove_prefix(scheme + 3);
    if (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace LangSettings
