// Finding the comparison tools, and failing for a missing one only when asked.
#include "platform/testing/Oracles.h"

#include <gtest/gtest-spi.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/testing/TestEnv.h"

namespace {

// Sets a variable for the object's lifetime and puts the old value back.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so that string must outlive the object. A null value
    // unsets the variable.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied before the change below, because setenv or unsetenv may invalidate the pointer
        // getenv returned.
        if (const char* old = ::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty optional means the variable was unset before, which differs from having held an
    // empty string.
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Oracles, AToolIsFoundByPathOrOnThePath) {
    TestEnv env;
    const std::string folder = env.Dir("bin").string();
    const std::string tool = folder + "/qv-oracle";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // checks.
    std::ofstream(tool) << "#!/bin/sh\n";
    EXPECT_FALSE(OracleFound(tool));  // not executable yet
    std::filesystem::permissions(tool, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(OracleFound(tool));
    // Replaces PATH whole, with a missing folder first, so the search must carry on to the second
    // entry.
    ScopedVariable path("PATH", ("/nonexistent:" + folder).c_str());
    EXPECT_TRUE(OracleFound("qv-oracle"));
    EXPECT_FALSE(OracleFound("qv-no-such-oracle"));
    EXPECT_FALSE(OracleFound(""));
}

TEST(Oracles, AMissingToolFailsTheTestOnlyWhenOraclesAreRequired) {
    struct Row {
        const char* required;  // null: unset
        bool fails;
    };
    for (const Row& row : {Row{nullptr, false}, Row{"0", false}, Row{"", false}, Row{"1", true}}) {
        SCOPED_TRACE(row.required ? row.required : "unset");
        // Destroyed at the end of each pass, so no row sees the previous row's setting.
        ScopedVariable required("QV_REQUIRE_ORACLES", row.required);
        EXPECT_EQ(OraclesRequired(), row.fails);
        EXPECT_TRUE(HaveOracle("/bin/sh"));  // a present tool never fails
        if (row.fails) {
            // The macro intercepts the failure and needs exactly one, containing the path; a true
            // result would add a second from EXPECT_FALSE.
            EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(HaveOracle("/nonexistent/qv-convert")),
                                    "/nonexistent/qv-convert");
        } else {
            EXPECT_FALSE(HaveOracle("/nonexistent/qv-convert"));
        }
    }
}

}  // namespace
