#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace orvi::test {

// Runs `body` as an ordinary user, for checks that permission bits would not
// bind the superuser to. Run as the superuser (as CI runs), `body` runs in a
// forked child that has handed `give` and everything below it to `nobody` and
// then become that user; otherwise it runs in place. Answers what `body`
// answered: empty when its checks held, else what failed. In the child a
// gtest assertion is not seen by the parent: `body` reports through its
// answer.
std::string as_unprivileged_user(const std::filesystem::path& give, const std::function<std::string()>& body);

}  // namespace orvi::test
