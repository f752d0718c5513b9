// The shipped help page: plain ASCII, its head and style sheet, its sections in order,
// what it says of the window's messages and boxes, its links and version history, and
// tags that all close.
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "execute/launch_plan.h"
#include "mainwindow/credit.h"
#include "ostrel_version.h"
#include "platform/platform.h"
#include "ports/port_problems.h"
#include "ports/scan_outcome.h"
#include "resources/embedded.h"
#include "support/testkit.h"

namespace {

// Loaded once and shared by every test in the file.
const std::string& Page() {
  static const std::string page = resources::HelpPage();
  return page;
}

// The text between the first `open` and the next `close`, or empty.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  // For example Between("<a>x</a>", "<a>", "</a>") gives "x"; a missing open or close also gives
  // empty, so a test cannot tell that from empty content.
  size_t a = text.find(open);
  if (a == std::string::npos) return {};
  a += open.size();
  size_t b = text.find(close, a);
  return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  size_t b = s.find_last_not_of(" \t\r\n");
  // Empty or all-blank input returns empty; otherwise the text from the first to the last
  // non-blank character.
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Each run of blanks and line ends as one blank: the page breaks its lines anywhere.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    // A blank is added only after a non-blank character, so "a \r\n\tb " becomes "a b " and Trim
    // then drops the trailing blank.
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  return Trim(line);
}

// The section under a heading, up to the next heading of any level, on one line.
std::string Section(const std::string& heading) {
  const std::string& page = Page();
  const size_t at = page.find(heading);
  if (at == std::string::npos) return {};
  const size_t start = at + heading.size();
  // The section ends at the next "<h" after the heading, or runs to the end of the page when there
  // is none.
  const size_t end = page.find("<h", start);
  return OneLine(page.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// The items of the bulleted lists in a section, each without its tags.
std::vector<std::string> Items(const std::string& section) {
  std::vector<std::string> items;
  // The search resumes four characters, the length of "<li>", past each start; an item with no
  // "</li>" runs to the end of the section.
  for (size_t at = section.find("<li>"); at != std::string::npos; at = section.find("<li>", at + 4)) {
    const size_t end = section.find("</li>", at);
    items.push_back(section.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4));
  }
  return items;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using Rules = std::map<std::string, std::string>;
struct RuleSet {
  std::string selector;
  Rules rules;
};

// "sel { prop: value; ... }" blocks, in order, each as selector -> property -> value;
// comments are dropped.
std::vector<RuleSet> ParseStyleSheet(std::string css) {
  for (size_t open = css.find("/*"); open != std::string::npos; open = css.find("/*", open)) {
    const size_t close = css.find("*/", open + 2);
    css.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
  }
  std::vector<RuleSet> sheet;
  size_t pos = 0;
  while (true) {
    size_t open = css.find('{', pos);
    if (open == std::string::npos) break;
    size_t close = css.find('}', open);
    if (close == std::string::npos) break;
    // The selector is the trimmed text between the previous block's "}" and this "{".
    sheet.push_back({Trim(css.substr(pos, open - pos)), {}});
    Rules& rules = sheet.back().rules;
    std::string body = css.substr(open + 1, close - open - 1);
    size_t start = 0;
    while (start < body.size()) {
      size_t end = body.find(';', start);
      // A last declaration without ';' still counts; a piece without ':' is skipped.
      if (end == std::string::npos) end = body.size();
      std::string decl = body.substr(start, end - start);
      size_t colon = decl.find(':');
      // A property repeated in one block keeps its last value.
      if (colon != std::string::npos) rules[Trim(decl.substr(0, colon))] = Trim(decl.substr(colon + 1));
      start = end + 1;
    }
    pos = close + 1;
  }
  return sheet;
}

// Every rule of `expected` with its value in `found`, and nothing more.
void CheckRuleSet(const RuleSet& found, const RuleSet& expected, const std::string& note) {
  CHECK_EQ_AT(note, found.selector, expected.selector);
  const std::string where = note + " " + expected.selector;
  // Equal sizes plus every expected property found means the found set holds nothing extra.
  CHECK_EQ_AT(where, found.rules.size(), expected.rules.size());
  for (const auto& [property, value] : expected.rules) {
    auto it = found.rules.find(property);
    CHECK_EQ_AT(std::string(where).append(" ").append(property),
                it == found.rules.end() ? std::string("(none)") : it->second, value);
  }
}

}  // namespace

TEST_CASE("the page is plain ASCII with whole lines") {
  const std::string& page = Page();
  REQUIRE(!page.empty());
  // Each byte must be printable ASCII or part of a line end; a CR counts only when an LF follows
  // it.
  for (size_t i = 0; i < page.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(page[i]);
    const bool printable = c >= 0x20 && c <= 0x7E;
    const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < page.size() && page[i + 1] == '\n');
    if (!printable && !lineEnd) {
      // Comparing with -1, which no byte can equal, always fails and prints the byte's value with
      // its offset; the loop stops at the first such byte.
      CHECK_EQ_AT("byte " + std::to_string(i), static_cast<int>(c), -1);
      break;
    }
  }
  // The page must end with a line end.
  CHECK_EQ(page.back(), '\n');
}

TEST_CASE("the head names the document type, character set, title, description and eight keywords") {
  // Between drops "<!DOCTYPE" itself, so the first expected part begins with the blank that
  // follows it.
  const std::string head = Between(Page(), "<!DOCTYPE", "</head>");
  REQUIRE(!head.empty());
  // One line of the page, too long for one line here.
  const std::string description =
      "<meta name=\"description\" content=\"Ostrel USB Loader: A freeware utility to assist technicians "
      "working with Ostrel Remote Controlling S/W on a Laptop\">";
  const std::vector<std::string> inOrder = {
      " HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
      "<title>Ostrel USB Loader v 0.9</title>",
      description,
      "<meta name=\"keywords\" content=\"",
      "<style type=\"text/css\">",
  };
  size_t at = 0;
  // Each part is searched from where the previous one ended, so the parts must appear in this
  // order.
  for (const std::string& part : inOrder) {
    size_t found = head.find(part, at);
    CHECK_EQ_AT(part, found != std::string::npos, true);
    if (found != std::string::npos) at = found + part.size();
  }
  // Separately, the page must begin with the document type, with nothing before it.
  CHECK_EQ(Page().compare(0, 9, "<!DOCTYPE"), 0);

  std::vector<std::string> keywords;
  std::string list = Between(head, "<meta name=\"keywords\" content=\"", "\"");
  // Splits on commas and trims each piece; the bound start <= size keeps the last piece, e.g. "a,
  // b" gives "a" then "b", and a trailing comma or an empty list yields an empty keyword that the
  // count check catches.
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    keywords.push_back(Trim(list.substr(start, comma - start)));
    start = comma + 1;
  }
  const std::vector<std::string> expected = {"Ostrel USB Loader",
                                             "Ostrel Remote Controlling S/W",
                                             "Ostrel",
                                             "Ostrel serial port",
                                             "Ostrel laptop",
                                             "Ostrel VOR",
                                             "Ostrel USB VOR",
                                             "Ostrel USB"};
  CHECK_EQ(keywords.size(), size_t{8});
  for (size_t i = 0; i < expected.size() && i < keywords.size(); ++i) {
    CHECK_EQ_AT("keyword " + std::to_string(i + 1), keywords[i], expected[i]);
  }
}

TEST_CASE("the style sheet: the six rule sets of the page's look unchanged, then the heading widths") {
  const auto sheet = ParseStyleSheet(Between(Page(), "<style type=\"text/css\">", "</style>"));
  const std::string banner = "url(h.jpg) left top repeat-y";
  const std::vector<RuleSet> expected = {
      {"body", {{"margin", "50px 0px"}, {"padding", "0px"}, {"text-align", "center"}}},
      {"#Content", {{"width", "700px"}, {"margin", "0px auto"}, {"text-align", "left"}, {"padding", "15px"}}},
      {"P", {{"font-family", "Arial"}, {"font-size", "100%"}}},
      {"H1",
       {{"font-family", "Arial"},
        {"font-size", "200%"},
        {"color", "white"},
        {"background", banner},
        {"background-size", "700px"},
        {"padding", "5px"}}},
      {"H2",
       {{"font-family", "Arial"},
        {"font-size", "150%"},
        {"margin-top", "2em"},
        {"margin-bottom", "0.4cm"},
        {"color", "white"},
        {"background", banner},
        {"background-size", "600px"},
        {"padding", "5px"}}},
      {"H3",
       {{"font-family", "Arial"},
        {"font-size", "100%"},
        {"margin-top", "0.4cm"},
        {"margin-bottom", "0.4cm"},
        {"color", "white"},
        {"background", banner},
        {"background-size", "500px"},
        {"padding", "5px"}}},
      // Added after the look's own rules, overriding none of them: each heading is as
      // wide as its banner, and a transparent right border as wide as the banner's faded
      // fifth keeps the text over the dark red.
      {"H1", {{"max-width", "550px"}, {"border-right", "140px solid transparent"}}},
      {"H2", {{"max-width", "470px"}, {"border-right", "120px solid transparent"}}},
      {"H3", {{"max-width", "390px"}, {"border-right", "100px solid transparent"}}},
  };
  // Order matters: rule set i is compared with expected entry i.
  CHECK_EQ(sheet.size(), expected.size());
  for (size_t i = 0; i < expected.size() && i < sheet.size(); ++i) {
    CheckRuleSet(sheet[i], expected[i], "rule set " + std::to_string(i + 1));
  }

  // The widths add up: padding, text and border span exactly the banner, and the border
  // covers at least the fifth where the picture fades to white.
  for (size_t i = 3; i < 6 && i + 3 < sheet.size(); ++i) {
    const Rules& look = sheet[i].rules;
    const Rules& added = sheet[i + 3].rules;
    auto px = [](const Rules& rules, const std::string& property) {
      auto it = rules.find(property);
      // std::stoi reads only the leading number, so "140px solid transparent" gives 140; a missing
      // property gives -1.
      return it == rules.end() ? -1 : std::stoi(it->second);
    };
    const int bannerWidth = px(look, "background-size");
    const int border = px(added, "border-right");
    // For H1, 2 × 5 padding + 550 + 140 = 700, the banner width; H2 gives 10 + 470 + 120 = 600 and
    // H3 10 + 390 + 100 = 500.
    CHECK_EQ_AT(sheet[i].selector, 2 * px(look, "padding") + px(added, "max-width") + border, bannerWidth);
    // For H1, 140 × 5 = 700 ≥ 700, so the border covers at least a fifth of the banner.
    CHECK_EQ_AT(sheet[i].selector, border * 5 >= bannerWidth, true);
  }
}

TEST_CASE("the body is one centred table cell holding every heading, in order and at its level") {
  const std::string body = Between(Page(), "<body dir=\"ltr\">", "</body>");
  REQUIRE(!body.empty());
  // The trimmed body must start with the table, with nothing before it.
  CHECK_EQ(Trim(body).compare(0, 6, "<table"), 0);
  const std::string tableTag = Between(body, "<table", ">");
  CHECK(tableTag.find("width=\"90%\"") != std::string::npos);
  CHECK(tableTag.find("align=\"center\"") != std::string::npos);
  for (const char* tag : {"<table", "<tr", "<td"}) {
    size_t count = 0;
    // Counting resumes one past each match; each of the three tags must appear exactly once.
    for (size_t at = body.find(tag); at != std::string::npos; at = body.find(tag, at + 1)) ++count;
    CHECK_EQ_AT(tag, count, size_t{1});
  }

  const std::string cell = Between(body, "<td>", "</td>");
  struct Heading {
    int level;
    std::string html;
    bool operator==(const Heading& o) const { return level == o.level && html == o.html; }
  };
  std::vector<Heading> found;
  // The back reference makes a heading close at its own level, the lazy match stops at the first
  // such close, and icase accepts upper-case tags; group 2 keeps inner markup such as spans and
  // anchors.
  const std::regex heading("<h([1-6])>(.*?)</h\\1>", std::regex::icase);
  for (std::sregex_iterator it(cell.begin(), cell.end(), heading), end; it != end; ++it) {
    found.push_back({std::stoi((*it)[1]), (*it)[2]});
  }
  const std::vector<Heading> expected = {
      {1, "Ostrel USB Loader v. 0.<span>9</span>"},
      {2, "Ostrel USB Loader"},
      {3, "Serial ports detection"},
      {3, "The converter used last"},
      {3, "Installing device drivers for serial ports"},
      {3, "Parameters"},
      {2, "<a name=\"execute\"></a><span>E</span>xecuting Ostrel"},
      {3, "Manual execution"},
      {3, "Automatic execution"},
      {3, "When Ostrel is not started"},
      {2, "Updates"},
      {2, "Contact Me"},
      {2, "Version history"},
  };
  // First the count, then each heading in order by level and inner HTML.
  CHECK_EQ(found.size(), expected.size());
  for (size_t i = 0; i < expected.size() && i < found.size(); ++i) {
    const std::string note = "heading " + std::to_string(i + 1);
    CHECK_EQ_AT(note, found[i].level, expected[i].level);
    CHECK_EQ_AT(note, found[i].html, expected[i].html);
  }
}

TEST_CASE("the driver section explains each message of a converter without a working port, and what to do") {
  const std::string section = Section("<h3>Installing device drivers for serial ports</h3>");
  REQUIRE(!section.empty());
  // The message as the window words it after the converter's name, and the advice its
  // item must give; the page writes the fourth with "N" for the code.
  auto said = [](std::uint32_t code) {
    // The name "X" makes the window's text begin with "X: ", which substr(3) removes, leaving the
    // message as the page quotes it after "&lt;name&gt;: ".
    std::string text = ports::ProblemText({"X", code, ""}).substr(3);
    if (code == 43) text.replace(text.find("43"), 2, "N");
    return text;
  };
  struct Row {
    std::string message;
    std::vector<std::string> advice;
  };
  const std::vector<Row> rows = {
      {said(28), {"Install the driver of the chip's maker"}},
      {said(10),
       {"counterfeit or discontinued chips", "PL2303", "an older driver of that maker",
        "a genuine converter"}},
      {said(22), {"enable it in Device Manager"}},
      {said(43), {"Device Manager shows the problem"}},
      {said(0), {"FTDI", "Advanced tab, tick \"Load VCP\""}},
  };
  const std::vector<std::string> items = Items(section);
  for (const Row& row : rows) {
    // The quote is bold and begins with the escaped placeholder for the converter's name.
    const std::string quoted = "<b>&lt;name&gt;: " + row.message + "</b>";
    const std::string* item = nullptr;
    for (const std::string& candidate : items) {
      // The last item holding the quote is taken; when none holds it, the check fails and that
      // row's advice is skipped.
      if (Holds(candidate, quoted)) item = &candidate;
    }
    CHECK_EQ_AT(row.message, item != nullptr, true);
    if (!item) continue;
    for (const std::string& advice : row.advice)
      CHECK_EQ_AT(row.message + ": " + advice, Holds(*item, advice), true);
  }
  // What the window adds to each message, where it shows them, and the advice for all.
  for (const char* part :
       {"&mdash; see Help (F1)", "red strip below the window's controls",
        "another USB socket or another cable", "the countdown does not start for any other port"}) {
    CHECK_EQ_AT(part, Holds(section, part), true);
  }
}

TEST_CASE("the page quotes the labels and the boxes of Execute as the program words them") {
  const std::string exe = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.exe";
  const std::string ini = "C:\\Program Files\\Velcor\\Ostrel\\ostrel.ini";
  const std::string boxes = Section("<h3>When Ostrel is not started</h3>");
  REQUIRE(!boxes.empty());
  // The question's text is collapsed by OneLine, the same way Section collapses the page, so line
  // breaks on either side do not matter.
  CHECK(Holds(boxes, "<b>" + OneLine(execute::NoPortLineQuestion(ini, "ser_port=COM", "COM7")) + "</b>"));
  CHECK(Holds(boxes, "<b>" + os::Quoted("Unable to start", exe) + "</b>"));
  CHECK(Holds(boxes, "<b>INI file cannot be saved!!!</b>"));

  const std::string remembered = Section("<h3>The converter used last</h3>");
  using ports::LastUse;
  // Labels are built with SelectionText itself, so a change in the window's wording fails here
  // unless the page follows.
  for (const std::string& label :
       {"\"" + ports::SelectionText("COM12", "USB-SERIAL CH340", LastUse::Converter) + "\"",
        std::string("\"the port used last\""),
        // "COM7, a converter used before" without "COM7, ".
        "\"" + ports::SelectionText("COM7", "", LastUse::ConverterBefore).substr(6) + "\"",
        "\"" + ports::SelectionText("COM3", "Standard Serial over Bluetooth link", LastUse::NotConverter) +
            "\"",
        std::string("converter.txt")}) {
    CHECK_EQ_AT(label, Holds(remembered, label), true);
  }
}

TEST_CASE("the site, mail and development environment links and the contact text") {
  const std::string contact = Between(Page(), "<h2>Contact Me</h2>", "<h2>");
  CHECK(contact.find("Found it useful? Got an idea to expand it? Got a bug?") != std::string::npos);
  // The mail link's subject and text must match exactly, with the address taken from
  // credit::kAuthorMail.
  const std::string mailLink = std::string("<a href=\"mailto:") + credit::kAuthorMail +
                               "?subject=Comments on Ostrel USB Loader v 0.9\">tell me about it?</a>";
  CHECK(contact.find(mailLink) != std::string::npos);

  // Any http or https address without quotes or blanks is accepted, but the link text must be
  // exact.
  const std::regex siteLink("<a href=\"https?://[^\" ]+\">Ostrel USB Loader site</a>");
  CHECK(std::regex_search(Between(Page(), "<h2>Updates</h2>", "<h2>"), siteLink));

  // That release's entry must hold at least one link with some text; its address is not pinned.
  const std::string v07 = Between(Page(), "<b>v 0.7 - 2/9/13</b>", "</ul>");
  CHECK(std::regex_search(v07, std::regex("<a href=\"https?://[^\" ]+\">[^<]+</a>")));
}

TEST_CASE("the version history lists every release newest first, each with its changes") {
  const std::string history = Between(Page(), "<h2>Version history</h2>", "</td>");
  // A release is a bold paragraph followed by a list of one or more items; [\s\S] lets an item
  // span lines, and the lazy match stops at each item's own close.
  const std::regex release("<p><b>([^<]*)</b></p>\\s*<ul>((?:\\s*<li>[\\s\\S]*?</li>)+)\\s*</ul>");
  std::vector<std::string> found;
  for (std::sregex_iterator it(history.begin(), history.end(), release), end; it != end; ++it) {
    found.push_back((*it)[1]);
  }
  const std::vector<std::string> expected = {
      // The newest entry is this release, by the number the version resource carries.
      std::string("v ") + OSTREL_VERSION_TEXT + " - 18/12/26",
      "v 0.9.1.0 - 17/12/26",
      "v 0.9 - 28/9/13",
      "v 0.8 - 9/9/13",
      "v 0.7 - 2/9/13",
      "v 0.6 - 26/8/13",
      "v 0.5 - 22/8/13 (Public Release)",
      "v 0.4 - 18/8/13",
      "v 0.3 - 28/7/13",
      "v 0.2 - 27/7/13",
      "v 0.1 - 26/7/13",
  };
  // Release labels must match in number and in order.
  CHECK_EQ(found.size(), expected.size());
  for (size_t i = 0; i < expected.size() && i < found.size(); ++i) {
    CHECK_EQ_AT("release " + std::to_string(i + 1), found[i], expected[i]);
  }
}

TEST_CASE("every element the page opens is closed, in order") {
  const std::string& page = Page();
  const std::vector<std::string> empty = {"meta", "br", "hr", "img", "link"};
  std::vector<std::string> open;
  for (size_t lt = page.find('<'); lt != std::string::npos; lt = page.find('<', lt + 1)) {
    size_t gt = page.find('>', lt);
    REQUIRE(gt != std::string::npos);
    std::string tag = page.substr(lt + 1, gt - lt - 1);
    // Tags starting with '!', such as the document type and comments, are skipped, as is "<>".
    if (tag.empty() || tag[0] == '!') continue;
    const bool closing = tag[0] == '/';
    std::string name = tag.substr(closing ? 1 : 0);
    // The name ends at the first blank or line end and is lower-cased, so <P> and </p> pair.
    name = name.substr(0, name.find_first_of(" \r\n"));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string where = "offset " + std::to_string(lt) + " <" + tag + ">";
    if (!closing) {
      bool isEmpty = false;
      for (const std::string& e : empty) isEmpty = isEmpty || e == name;
      // Void elements are never pushed, since they have no closing tag.
      if (!isEmpty) open.push_back(name);
    } else if (open.empty() || open.back() != name) {
      // On the first close that does not match the innermost open element, the check prints both
      // names and the test ends there.
      CHECK_EQ_AT(where, open.empty() ? std::string("(nothing open)") : open.back(), name);
      return;
    } else {
      open.pop_back();
    }
  }
  // Anything still open at the end of the page fails this count.
  CHECK_EQ(open.size(), size_t{0});
}
