// What the records layer keeps open for the whole process is stopped after each test, as the programs
// stop it when they end: the journal writer holds a connection to the database of the test that first
// journalled, and the SQL managers' shared log is opened in the working folder of its first manager,
// while every test has a folder of its own.
#include "records/records_shutdown.h"

#include "test_support.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    vantor::test::AtEachTestEnd([] { TRecordsShutdown::Run(); });
    return true;
}();

} // namespace
