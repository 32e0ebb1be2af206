// The appointment manager's month page for a busy practice: 500 appointments
// spread over the month (some days crowded past their four places) and the
// birthdays of 2,000 clients and their spouses, built as one page. The floor
// is reading the same 500 appointments from their stored form, which every
// page does first.

#include <benchmark/benchmark.h>

#include <string>

#include "appointments/calendar/CalendarPage.h"
#include "appointments/store/AppointmentBlob.h"

namespace {

// Times two steps over the same made-up data: building the whole page from a prepared input, and
// reading the appointments back from their stored bytes. Both benchmarks call Appointments(),
// whose values come from the loop index alone, so each run and both measurements work on identical
// records. The data and the blob are made before the timed loops, which leaves only Build and Read
// on the clock.
constexpr int kAppointments = 500;
constexpr int kClients = 2000;

std::vector<Tax::AppointmentRec> Appointments()
{
    static const char* const kTypes[] = {"Appointment", "General Event", "Birthday"};
    std::vector<Tax::AppointmentRec> list;
    for (int i = 0; i < kAppointments; ++i) {
        Tax::AppointmentRec a;
        a.id = i + 1;
        a.prepKey = i % 7;
        a.fileName = "CLIENT" + std::to_string(i % kClients);
        a.type = kTypes[i % 3];
        a.subject = "Review of the return of client " + std::to_string(i);
        a.notes = "Bring the W-2s and last year's return";
        // 500 is 16 * 31 + 4, so days 1 to 4 get 17 appointments and the other days 16. The month
        // and year must match those set in Input().
        a.startDate = "12/" + std::to_string(1 + i % 31) + "/2016";
        // Runs through 24 different times: i = 0 gives 1:00am, i = 13 gives 2:30pm.
        a.startTime = std::to_string(1 + i % 12) + (i % 2 ? ":30" : ":00") + (i % 24 < 12 ? "am" : "pm");
        a.duration = "1 Hour";
        a.reminder = "15 Minutes";
        a.returnType = std::to_string(1 + i % 6);
        a.phoneNum = "(555)123-4567";
        a.email = "client@example.com";
        a.preparerName = "Doe, Jane";
        list.push_back(a);
    }
    return list;
}

Tax::CalendarPage::Input Input()
{
    Tax::CalendarPage::Input input;
    input.view = 3;
    input.day = 5;
    input.month = 12;
    input.year = 2016;
    input.appointments = Appointments();
    for (int c = 0; c < kClients; ++c) {
        const std::string n = std::to_string(c);
        // Days stop at 28 so that the date exists in any month, February included.
        input.birthdays.push_back({"First" + n + " M Last" + n, std::to_string(1 + c % 12) + "/" +
                                                                    std::to_string(1 + c % 28) + "/1970",
                                   c % 7});
        // Odd c only, so 1,000 spouses join the 2,000 clients, all of them in December, the month
        // being built.
        if (c % 2) input.birthdays.push_back({"Spouse" + n + "  Last" + n, "12/" + std::to_string(1 + c % 31) + "/1972", c % 7});
    }
    input.prepKeyOf = [](const std::string&) { return 3; };
    return input;
}

void BM_MonthPage(benchmark::State& state)
{
    const Tax::CalendarPage::Input input = Input();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = Tax::CalendarPage::Build(input);
        // Kept outside the loop's scope so the last page's size can be reported once timing ends.
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MonthPage)->Unit(benchmark::kMillisecond);

void BM_ReadStoredList(benchmark::State& state)
{
    const std::vector<unsigned char> blob = Tax::AppointmentBlob::Write(Appointments());
    for (auto _ : state) {
        const Tax::AppointmentBlob::ReadResult read = Tax::AppointmentBlob::Read(blob);
        benchmark::DoNotOptimize(read.records.data());
    }
    state.counters["blob_bytes"] = static_cast<double>(blob.size());
}
BENCHMARK(BM_ReadStoredList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
