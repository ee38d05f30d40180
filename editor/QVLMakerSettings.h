// The maker's and the product's fixed texts shown or opened by the editor. The web site, the
// tagline and the notice line are build settings (VG_MAKER_WEB_SITE, VG_MAKER_TAGLINE,
// VG_MAKER_NOTICE, see editor/QVLMakerSettings.cmake); the defaults name a reserved example
// domain, so a development build never opens a real site by accident.
#pragma once
#include <string_view>

#ifndef QVL_MAKER_WEB_SITE
#define QVL_MAKER_WEB_SITE "https://www.quorvale.example"
#endif
#ifndef QVL_MAKER_TAGLINE
#define QVL_MAKER_TAGLINE "Drive pedals from circuits"
#endif
#ifndef QVL_MAKER_NOTICE
#define QVL_MAKER_NOTICE "(c) 2026 Quorvale"
#endif

namespace Quorvale {

// Absolute https address of the maker's web site, without a trailing slash.
constexpr std::string_view kQVLMakerWebSite = QVL_MAKER_WEB_SITE;
constexpr std::string_view kQVLMakerTagline = QVL_MAKER_TAGLINE;
constexpr std::string_view kQVLMakerNotice = QVL_MAKER_NOTICE;

constexpr std::string_view kQVLWebSiteScheme = "https://";

// The web site written as a bare host name ("www.quorvale.example"): no scheme, no path.
constexpr std::string_view QVLWebSiteHostName(std::string_view site) {
  std::string_view rest = site.substr(kQVLWebSiteScheme.size());
  return rest.substr(0, rest.find('/'));
}
constexpr std::string_view kQVLMakerWebHost = QVLWebSiteHostName(kQVLMakerWebSite);

static_assert(kQVLMakerWebSite.substr(0, kQVLWebSiteScheme.size()) == kQVLWebSiteScheme,
              "the maker's web site must be an absolute https address");
static_assert(kQVLMakerWebSite.size() > kQVLWebSiteScheme.size() && kQVLMakerWebSite.back() != '/',
              "the maker's web site must name a host and end without a slash");
static_assert(!kQVLMakerWebHost.empty(), "the maker's web site must name a host");

constexpr const char* kQVLProductName = "Velvet Grind";
constexpr const char* kQVLProductVersion = "1.0.0";
constexpr const char* kQVLProductBuild = "4";
// Identifies the product to the maker's update page.
constexpr const char* kQVLProductCode = "FQVelvetGrind-1D-100-Mac";
constexpr const char* kQVLUpdatePagePath = "/update.php?app=";
// The manual, in the product's folder of the application-support folder.
constexpr const char* kQVLSupportSubfolder = "/Quorvale/Fret Forge/Velvet Grind/";
constexpr const char* kQVLManualFileName = "Velvet Grind Manual.pdf";

}  // namespace Quorvale
