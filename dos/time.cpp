// TIME: shows the board's time and asks for a new one (Enter keeps it), or sets the one given
// (hh[:mm[:ss[.cc]]] with an optional a or p): the board's clock offset moves, for every
// program of the session.
#include "dos/doslib.h"

#include "pc/clock.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

constexpr unsigned kNoonHour = 12;

// Sets the time from a text: true when it was a valid time.
bool set_time(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    char half = 0;
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back()))) {
        half = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
        text.pop_back();
        if (!text.empty() && (text.back() == 'm' || text.back() == 'M')) return false;
        if (half != 'a' && half != 'p') return false;
    }
    unsigned part[4] = {0, 0, 0, 0};
    int n = 0;
    size_t i = 0;
    while (n < 4) {
        size_t start = i;
        unsigned v = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
               i - start < 3)
            v = v * 10 + static_cast<unsigned>(text[i++] - '0');
        if (i == start) return false;
        part[n++] = v;
        if (i == text.size()) break;
        const char sep = text[i++];
        if (!(sep == ':' || (sep == '.' && n >= 2))) return false;
    }
    if (i != text.size()) return false;
    if (half) {
        if (part[0] < 1 || part[0] > kNoonHour) return false;
        part[0] %= kNoonHour;
        if (half == 'p') part[0] += kNoonHour;
    }
    pc::DosDateTime t{};
    pc::dos_getdatetime(t);
    if (part[0] > 23 || part[1] > 59 || part[2] > 59 || part[3] > 99) return false;
    t.hour = static_cast<uint8_t>(part[0]);
    t.minute = static_cast<uint8_t>(part[1]);
    t.second = static_cast<uint8_t>(part[2]);
    t.hundredths = static_cast<uint8_t>(part[3]);
    return pc::dos_setdatetime(t) == 0;
}

} // namespace

// Runs TIME.
int main(int argc, char** argv) {
    if (argc > 1) {
        std::string text = argv[1];
        for (int i = 2; i < argc; ++i) text += argv[i];
        if (set_time(text)) return dos::kExitOk;
        dos::line("Invalid time");
    } else {
        pc::DosDateTime t{};
        pc::dos_getdatetime(t);
        const unsigned h12 = t.hour % kNoonHour == 0 ? kNoonHour : t.hour % kNoonHour;
        char buf[48];
        std::snprintf(buf, sizeof buf, "Current time is %2u:%02u:%02u.%02u%c", h12, t.minute,
                      t.second, t.hundredths, t.hour < kNoonHour ? 'a' : 'p');
        dos::line(buf);
    }
    dos::ask_value("Enter new time: ", "Invalid time", set_time);
    return dos::kExitOk;
}
