// DATE: shows the board's date and asks for a new one (Enter keeps it), or sets the one given
// (mm-dd-yy or mm-dd-yyyy, "-", "/" or "." between): the board's clock offset moves, for
// every program of the session.
#include "dos/doslib.h"

#include "pc/clock.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int kCenturyYears = 100;
constexpr int kPivotYear = 80; // two-digit years 80-99 are 19xx, 00-79 20xx

// Sets the date from a text: true when it was a valid date.
bool set_date(const std::string& text) {
    unsigned m = 0, d = 0, y = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%u%c%u%c%u%n", &m, &s1, &d, &s2, &y, &used) != 5) return false;
    for (char s : {s1, s2})
        if (s != '-' && s != '/' && s != '.') return false;
    if (text.find_first_not_of(' ', static_cast<size_t>(used)) != std::string::npos) return false;
    if (y < kCenturyYears) y += y >= kPivotYear ? 1900 : 2000;
    pc::DosDateTime t{};
    pc::dos_getdatetime(t);
    t.year = static_cast<uint16_t>(y);
    t.month = static_cast<uint8_t>(m > 255 ? 0 : m);
    t.day = static_cast<uint8_t>(d > 255 ? 0 : d);
    return y <= 9999 && pc::dos_setdatetime(t) == 0;
}

} // namespace

// Runs DATE.
int main(int argc, char** argv) {
    if (argc > 1) {
        std::string text = argv[1];
        for (int i = 2; i < argc; ++i) text += std::string(" ") + argv[i];
        if (set_date(text)) return dos::kExitOk;
        dos::line("Invalid date");
    } else {
        pc::DosDateTime t{};
        pc::dos_getdatetime(t);
        char buf[48];
        std::snprintf(buf, sizeof buf, "Current date is %s %02u-%02u-%04u", kDays[t.weekday % 7],
                      t.month, t.day, t.year);
        dos::line(buf);
    }
    dos::ask_value("Enter new date (mm-dd-yy): ", "Invalid date", set_date);
    return dos::kExitOk;
}
