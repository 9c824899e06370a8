#include "services/util/Url.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace kestrin;

TEST(Url, SchemeAndHostOfEveryShape) {
    using Expected = std::optional<std::string_view>;
    const std::tuple<std::string_view, Expected, Expected> cases[] = {
        {"https://user:pass@apps.example:1?x", "https", "apps.example"},
        {"https://[::1]:8080/a", "https", "[::1]"},
        {"https://:80/", "https", {}},
        {"https://ex\nample/", "https", {}},
        {"1a://host", {}, {}}};
    for (const auto& [url, scheme, host] : cases) {
        EXPECT_EQ(urlScheme(url), scheme) << url;
        EXPECT_EQ(urlHost(url), host) << url;
    }
}
