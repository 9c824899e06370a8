#include "services/util/Url.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace kestrin;

TEST(Url, SchemeAndHostOfEveryShape) {
    using Expected = std::optional<std::string_view>;
    const std::tuple<std::string_view, Expected, Expected> cases[] = {
        {"https://apps.example/a/b?c=d:e@f#g", "https", "apps.example"},
        {"https://apps.example:8443/a", "https", "apps.example"},
        {"https://user:pass@apps.example:1?x", "https", "apps.example"},
        {"https://apps.example?x=//other/", "https", "apps.example"},
        {"https://apps.example#@other", "https", "apps.example"},
        {"http://a@b@host", "http", "host"},
        {"https://[::1]:8080/a", "https", "[::1]"},
        {"mailto:person@example.com", "mailto", {}},
        {"MAILTO:x", "MAILTO", {}},
        {"https:///path", "https", {}},
        {"https://", "https", {}},
        {"https://:80/", "https", {}},
        {"https://ex ample/", "https", {}},
        {"https://ex\nample/", "https", {}},
        {"word", {}, {}},
        {"", {}, {}},
        {"://host", {}, {}},
        {"1a://host", {}, {}},
        {"a b://host", {}, {}}};
    for (const auto& [url, scheme, host] : cases) {
        EXPECT_EQ(urlScheme(url), scheme) << url;
        EXPECT_EQ(urlHost(url), host) << url;
    }
}
