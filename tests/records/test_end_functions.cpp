// What the records layer keeps open for the whole process is stopped after each test, as the programs
// stop it when they end: the SQL managers' shared log is opened in the working folder of its first
// manager, and every test has a folder of its own.
#include "records/sql_base_manager.h"

#include "test_support.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    vantor::test::AtEachTestEnd([] { TSQLBaseManager::StopSharedLog(); });
    return true;
}();

} // namespace
