// vescat-classify: an equipment list classified from the command line, without a display.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "list/ListFile.h"
#include "list/ListOpen.h"
#include "list/ListText.h"
#include "list/Xlsx.h"
#include "media/OwnMediaFile.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

namespace {

// The arguments as UTF-8. Windows hands a narrow argv in the ANSI code page, which turns every
// character of a file name outside it (a user's Chinese folder) into '?': there the wide
// command line is read instead.
std::vector<std::string> Arguments(int argc, char** argv)
{
#ifdef _WIN32
    // `CommandLineToArgvW` returns null on failure. The function then falls through to the narrow
    // argv below, so the caller gets a list either way.
    int n = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        std::vector<std::string> out;
        // `wchar_t` is 16 bits wide on Windows, so each wide argument can be read in place as
        // UTF-16 units.
        for (int i = 0; i < n; ++i)
            out.push_back(U16ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
        // The pointers and the strings they point at are one allocation, so one `LocalFree`
        // releases them all. It has to come after the loop has copied every argument out.
        LocalFree(wide);
        return out;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

// The help offers XLSX only where the build reads and writes it.
std::string Help()
{
    // Asked once, so that every part of the text agrees. The Chinese and the English half each
    // branch on it in the same places: an option added to one half needs its line in the other,
    // and in the short form in `Usage` too.
    const bool xlsx = XlsxAvailable();
    std::string h;
    h += xlsx
             ? "用法: vescat-classify [--edition tsg21|r0004] [--sheet 工作表] [--media "
               "文件|--no-media]\n"
               "                      输入文件 [-o 输出.csv|输出.xlsx | --in-place]\n"
               "逐行判定设备一览表（CSV 或 XLSX）中压力容器的介质组别、压力等级、类别和整台类别。\n"
             : "用法: vescat-classify [--edition tsg21|r0004] [--media 文件|--no-media]\n"
               "                      输入文件 [-o 输出.csv | --in-place]\n"
               "逐行判定设备一览表（CSV）中压力容器的介质组别、压力等级、类别和整台类别。\n";
    h += "  --edition tsg21|r0004  法规版本：TSG 21-2016（默认）或 TSG R0004-2009\n";
    if (xlsx)
        h += "  --sheet 工作表         XLSX 中要读取的工作表（默认第一个）\n";
    h += "  --media 文件           自定义介质文件（默认为程序数据文件夹中的 "
         "Orvane/Vescat_MEDIA.json，\n"
         "                         "
         "即介质面板“自定义介质…”所存的文件）；内置表中没有的介质按它分级，\n"
         "                         组别依据写为“自定义 "
         "…”。文件损坏时在标准错误说明，仍用内置介质表\n"
         "  --no-media             不读自定义介质，只用内置介质表（HG 20660-2000）\n";
    h += xlsx ? "  -o 输出文件            写出一览表及判定结果（.csv 为带 BOM 的 UTF-8，.xlsx 为 "
                "XLSX）；\n"
              : "  -o 输出文件            写出一览表及判定结果（带 BOM 的 UTF-8 CSV）；\n";
    h += "                         不给时以对齐的文本打印到标准输出；输出不能是输入文件本身\n";
    h += xlsx ? "  --in-place             "
                "把结果写回输入文件（格式不变；不能保留的内容，如其他工作表、\n"
                "                         公式，打印到标准错误）\n"
              : "  --in-place             把结果写回输入文件（格式不变）\n";
    h += "  -h, --help             显示本帮助\n"
         "所用法规版本、所读的自定义介质文件及未能判定的行（行号和原因）打印到标准错误。\n"
         "退出码：0 每行都已判定；1 有行未能判定；2 用法错误或无法读取文件。\n";
    if (!xlsx)
        h += "此版本不支持 XLSX，只读写 CSV。\n";
    h += "\n";
    h += xlsx
             ? "Usage: vescat-classify [--edition tsg21|r0004] [--sheet NAME] [--media "
               "FILE|--no-media]\n"
               "                       INPUT [-o OUTPUT.csv|OUTPUT.xlsx | --in-place]\n"
               "Classifies every pressure vessel of an equipment list (CSV or XLSX): medium group, "
               "pressure\n"
             : "Usage: vescat-classify [--edition tsg21|r0004] [--media FILE|--no-media]\n"
               "                       INPUT [-o OUTPUT.csv | --in-place]\n"
               "Classifies every pressure vessel of an equipment list (CSV): medium group, "
               "pressure\n";
    h += "grade, category and the whole vessel's category.\n"
         "  --edition tsg21|r0004  regulation edition: TSG 21-2016 (default) or TSG R0004-2009\n";
    if (xlsx)
        h += "  --sheet NAME           the XLSX sheet to read (default the first)\n";
    h += "  --media FILE           the user's own media (default Orvane/Vescat_MEDIA.json in the\n"
         "                         program's data folder, the file the medium panel's 自定义介质… "
         "keeps);\n"
         "                         a medium the built-in table lacks is graded by it, its group "
         "reason\n"
         "                         reading \"自定义 …\". A damaged file is reported on standard "
         "error "
         "and\n"
         "                         the built-in table is used\n"
         "  --no-media             only the built-in table (HG 20660-2000), no own media\n";
    h += xlsx ? "  -o OUTPUT              write the list with its results (.csv as UTF-8 with BOM, "
                ".xlsx);\n"
              : "  -o OUTPUT              write the list with its results (CSV, UTF-8 with BOM);\n";
    h += "                         without it the rows are printed as aligned text; it cannot be "
         "the\n"
         "                         input itself\n";
    h += xlsx
             ? "  --in-place             write the results back into the input (its format kept; "
               "what cannot\n"
               "                         be kept, such as other sheets or formulas, is named on "
               "standard error)\n"
             : "  --in-place             write the results back into the input (its format kept)\n";
    h += "  -h, --help             show this help\n"
         "The edition used, the own media file read and each row that could not be classified (its "
         "number and the reason) go to\n"
         "standard error.\n"
         "Exit status: 0 every row classified, 1 some rows not classified, 2 usage error or "
         "unreadable file.\n";
    if (!xlsx)
        h += "This build has no XLSX: it reads and writes CSV only.\n";
    return h;
}

// Returns the exit status 2 itself, so that a caller in `main` can print the reason and leave with
// one `return Usage(...)`.
int Usage(const std::string& why)
{
    std::fprintf(stderr,
                 "vescat-classify: %s\n用法 / usage: vescat-classify [--edition tsg21|r0004] "
                 "%s[--media FILE|--no-media] INPUT [-o OUTPUT | --in-place]；--help 查看帮助\n",
                 why.c_str(), XlsxAvailable() ? "[--sheet NAME] " : "");
    return 2;
}

std::string Utf8(std::u16string_view s) { return U16ToUtf8(s); }

// Columns as a terminal shows them: CJK and full-width characters take two.
std::size_t DisplayWidth(std::u16string_view s)
{
    // Counts UTF-16 units, not glyphs: "DN氢" gives 1 + 1 + 2 = 4. Combining marks are not treated
    // apart and count 1 like any other narrow unit.
    std::size_t w = 0;
    for (char16_t c : s) {
        // The low half of a surrogate pair adds nothing, because the high half is already counted
        // as two columns below. A character outside the basic plane therefore comes to 2 in all.
        if (c >= 0xDC00 && c <= 0xDFFF)
            continue;
        // The range 2160 to 216F holds the upper-case Roman numerals, such as Ⅲ, which are counted
        // as two columns here.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF)
                          || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
                          || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
                          || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x2160 && c <= 0x216F)
                          || (c >= 0xD800 && c <= 0xDBFF);
        w += wide ? 2 : 1;
    }
    return w;
}

// Each break or tab becomes one space, unit for unit, so the length stays the same and "\r\n"
// leaves two spaces. Without this, a cell holding a line break would split its row in the printed
// table.
std::u16string OneLine(std::u16string s)
{
    for (char16_t& c : s)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return s;
}

// Works in two passes: the first finds the widest cell of every column, the second pads to it.
// Rows before `fromRow` are neither measured nor printed, so a long title line there cannot
// stretch the first column.
void PrintAligned(const ListTable& table, std::size_t fromRow)
{
    std::vector<std::size_t> widths;
    for (std::size_t r = fromRow; r < table.rows.size(); ++r)
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
            // Rows may differ in length, so the list of widths grows to the longest one. New
            // columns start at width 0.
            if (widths.size() <= c)
                widths.resize(c + 1);
            // Measured on the same `OneLine` form that is printed below. If the two differed, the
            // unsigned subtraction in the second pass could wrap round to a huge padding.
            widths[c] = std::max(widths[c], DisplayWidth(OneLine(table.rows[r][c])));
        }
    std::string out;
    for (std::size_t r = fromRow; r < table.rows.size(); ++r) {
        std::string line;
        const auto& row = table.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::u16string cell = OneLine(row[c]);
            line += Utf8(cell);
            // Fills the column and adds a gap of two: in a column 6 wide, a cell of width 4 is
            // followed by 6 - 4 + 2 = 4 spaces and the widest cell by 2. The row's last cell gets
            // no padding.
            if (c + 1 < row.size())
                line += std::string(widths[c] - DisplayWidth(cell) + 2, ' ');
        }
        // A row that ends in empty cells would otherwise carry the padding of the cells before
        // them.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    // The result is not checked here. A failed write leaves the stream's error flag set, which
    // `main` tests before it exits.
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = Arguments(argc, argv);
    // The wide command line may split into a different number of arguments than the narrow one, so
    // the count is taken from the list that is actually read.
    argc = static_cast<int>(args.size());
    Regulation regulation = Regulation::TSG21_2016;
    std::string input, output, sheet, media;
    bool haveSheet = false, haveMedia = false, noMedia = false, inPlace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string& a = args[static_cast<std::size_t>(i)];
        // Moves `i` on to the value, so the loop does not see it again as an argument. Whatever
        // comes next is taken, even if it looks like an option: "--sheet --in-place" asks for a
        // sheet named "--in-place". At the end of the list it fails and leaves `i` alone.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = args[static_cast<std::size_t>(++i)];
            return true;
        };
        // An option that takes a value, as "--name VALUE" or "--name=VALUE".
        enum class Option { Other, Given, Missing };
        // `Other` leaves `into` and `i` untouched, so the next branch can try the same argument.
        // The '=' must stand right after the name: "--sheets=x" is not "--sheet". "--sheet="
        // counts as `Given` with an empty value, which the caller has to check for.
        auto option = [&](std::string_view name, std::string& into) {
            if (a == name)
                return value(into) ? Option::Given : Option::Missing;
            if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=') {
                into = a.substr(name.size() + 1);
                return Option::Given;
            }
            return Option::Other;
        };
        std::string edition;
        // Acts as soon as it is reached: arguments after it are not looked at, but a fault in one
        // before it has already ended the run.
        if (a == "-h" || a == "--help") {
            std::fputs(Help().c_str(), stdout);
            return 0;
        } else if (const Option o = option("--edition", edition); o != Option::Other) {
            if (o == Option::Missing)
                return Usage("--edition 缺少值 / needs a value");
            if (edition == "tsg21")
                regulation = Regulation::TSG21_2016;
            else if (edition == "r0004")
                regulation = Regulation::R0004_2009;
            else
                return Usage("--edition 只能是 tsg21 或 r0004 / must be tsg21 or r0004: "
                             + edition);
        } else if (const Option o = option("--sheet", sheet); o != Option::Other) {
            if (o == Option::Missing)
                return Usage("--sheet 缺少工作表名 / needs a sheet name");
            // Tells "--sheet=" with nothing after it, refused after the loop, from no --sheet at
            // all, which leaves the name empty for `OpenList`.
            haveSheet = true;
        } else if (const Option o = option("--media", media); o != Option::Other) {
            if (o == Option::Missing || media.empty())
                return Usage("--media 缺少文件 / needs a file");
            haveMedia = true;
        } else if (a == "--no-media") {
            noMedia = true;
        } else if (a == "--in-place") {
            inPlace = true;
        } else if (a == "-o" || a == "--output") {
            // Calls `value` directly, so the file must be a separate argument: "--output=x.csv" is
            // reported as an unknown option.
            if (!value(output))
                return Usage("-o 缺少输出文件 / needs a file");
        } else if (a.size() > 1 && a[0] == '-') {
            // The size test lets a lone "-" through, which is then taken as the input's file name.
            return Usage("未知选项 / unknown option: " + a);
        } else if (input.empty()) {
            input = a;
        } else {
            return Usage("只能给一个输入文件 / only one input file");
        }
    }
    // The checks on how options combine wait until the whole line is read, so the order in which
    // they were given does not matter.
    if (input.empty())
        return Usage("缺少输入文件 / no input file");
    if (haveSheet && sheet.empty())
        return Usage("--sheet 缺少工作表名 / needs a sheet name");
    if (haveMedia && noMedia)
        return Usage("--media 与 --no-media 只能给一个 / give one of --media and --no-media");
    const std::filesystem::path inPath = std::filesystem::u8path(input);
    // An -o that names the input itself agrees with --in-place and is let through.
    if (inPlace && !output.empty() && !SameFile(inPath, std::filesystem::u8path(output)))
        return Usage("--in-place 写回输入文件，不与另一个 -o 同用 / --in-place writes the input, "
                     "not another -o");
    // The input written over would lose what the list does not hold (other sheets, formulas):
    // only when asked for.
    if (!inPlace && !output.empty() && SameFile(inPath, std::filesystem::u8path(output)))
        return Usage("输出文件就是输入文件，未写出；要写回输入文件请用 --in-place / the output is "
                     "the input; give --in-place to write over it");
    // From here on a non-empty `output` means that a file is written, whichever option asked for
    // it, and an empty one means printing.
    if (inPlace)
        output = input;

    // The user's own media, from the file the panel keeps unless another is named. The file is
    // only read, never set aside: the panel does that when it finds it damaged. A file named here
    // is the user's, read through links and wherever it lies; the kept one is ours.
    OwnMediaFileRead own;
    std::filesystem::path mediaPath;
    if (!noMedia) {
        // With --no-media, or when there is no standard path, `own` stays as constructed and no
        // media are read.
        mediaPath = haveMedia ? std::filesystem::u8path(media) : StandardOwnMediaPath();
        if (!mediaPath.empty())
            own = ReadOwnMediaFileAt(mediaPath, haveMedia ? FileKind::UserNamed : FileKind::Own);
        // A file named on the command line that is not found ends the run, while a kept file that
        // is not found does not. A file that is found but has a fault is reported further down and
        // the run goes on with the built-in table.
        if (haveMedia && !own.found) {
            std::fprintf(stderr,
                         "vescat-classify: %s: 无法打开自定义介质文件 / cannot open the "
                         "own media file\n",
                         media.c_str());
            return 2;
        }
    }

    OpenedList opened = OpenList(inPath, Utf8ToU16(sheet));
    if (!opened.ok) {
        std::fprintf(stderr, "vescat-classify: %s: %s\n", input.c_str(),
                     Utf8(opened.error).c_str());
        return 2;
    }
    if (!opened.header.Usable()) {
        std::fprintf(stderr, "vescat-classify: %s: %s\n", input.c_str(),
                     Utf8(HeaderProblem(opened.header)).c_str());
        return 2;
    }
    // The notes from here on go to standard error, so standard output carries the table alone and
    // can be redirected.
    std::fprintf(stderr, "法规 / edition: %s\n", Utf8(RegulationName(regulation)).c_str());
    if (opened.encoding == ListEncoding::Gbk)
        std::fprintf(stderr, "编码 / encoding: GBK: %s\n", Utf8(kGbkOnlyNote).c_str());
    const std::u16string assumed = UnitAssumptions(opened.header);
    if (!assumed.empty())
        std::fprintf(stderr, "单位 / units: %s\n", Utf8(assumed).c_str());
    if (!own.fault.empty())
        std::fprintf(stderr,
                     "自定义介质 / own media: %s: 未能读取（%s），只用内置介质表 / not read, "
                     "the built-in table only\n",
                     Utf8(mediaPath.u16string()).c_str(), Utf8(own.fault).c_str());
    else if (!own.media.empty())
        std::fprintf(stderr, "自定义介质 / own media: %zu 种 / entries, %s\n", own.media.size(),
                     Utf8(mediaPath.u16string()).c_str());
    // The cells are moved, not copied, and the code below works from `list`.
    EquipmentList list = MakeEquipmentList(std::move(opened.table), opened.header);
    // Both ways of classifying take the list alone, so the media must be in it before either is
    // called. Their count was printed above, while `own.media` still held them.
    list.ownMedia = std::move(own.media);
    const std::filesystem::path outPath = std::filesystem::u8path(output);
    // Written back as it was read, keeping what the list holds (merged cells included);
    // what it does not is said.
    const ListFormat format = inPlace ? opened.format : FormatOfName(outPath);
    // The losses are named before anything is written, joined as "a、b".
    if (inPlace) {
        const std::vector<std::u16string> losses = WriteBackLosses(opened);
        std::u16string said;
        for (const std::u16string& l : losses)
            said += (said.empty() ? u"" : u"、") + l;
        if (!said.empty())
            std::fprintf(stderr, "写回 / written back: %s，未保留 / not kept: %s\n", input.c_str(),
                         Utf8(said).c_str());
    }
    // Refused before the rows are classified, so no work is done for a file that cannot be
    // written.
    if (!output.empty() && format == ListFormat::Xlsx && !XlsxAvailable()) {
        std::fprintf(stderr, "vescat-classify: %s\n", Utf8(kXlsxUnavailable).c_str());
        return 2;
    }
    // Gathered and written at once: standard error is unbuffered, a write for each row of a
    // long list would cost more than its classification.
    std::string unclassified;
    // `row` counts from 0 within the list, and `sourceRows` turns it into the number shown to the
    // user. It reads `list` by reference, so it must not be called once the list has been moved
    // into `ResultTable` or `SaveList`.
    const auto sayUnclassified = [&](std::size_t row, std::u16string_view reason) {
        const std::string number = std::to_string(list.sourceRows[row]);
        unclassified += "第 " + number + " 行 / row " + number + ": ";
        AppendUtf8(unclassified, reason);
        unclassified += '\n';
    };
    std::size_t unclassifiedRows = 0;
    std::u16string error;
    if (!output.empty() && format == ListFormat::Csv) {
        // A CSV is made as the rows are classified, their results kept nowhere else.
        const ClassifiedCsv csv = ClassifyToCsv(list, regulation);
        for (const auto& [row, reason] : csv.reasons)
            sayUnclassified(row, reason);
        unclassifiedRows = csv.unclassified;
        // Printed before the file is written, so the reasons are shown even if the writing then
        // fails.
        std::fwrite(unclassified.data(), 1, unclassified.size(), stderr);
        error = WriteListFile(outPath, csv.pieces);
    } else {
        const ClassifiedList classified = ClassifyListResults(list, regulation);
        for (std::size_t r = 0; r < classified.rows.size(); ++r)
            if (!classified.rows[r].classified)
                sayUnclassified(r, classified.rows[r].reason);
        unclassifiedRows = classified.unclassified;
        std::fwrite(unclassified.data(), 1, unclassified.size(), stderr);
        if (output.empty()) {
            // Taken before the next line moves the list away. It is the number of rows ahead of
            // the header, which `PrintAligned` skips.
            const std::size_t preamble = list.preamble.size();
            const ListTable table = ResultTable(std::move(list), classified);
            PrintAligned(table, preamble);
        } else {
            error = SaveList(outPath, format, std::move(list), classified);
        }
    }
    // Printing leaves `error` empty, so this concerns output files only. The status is 2 even if
    // every row was classified.
    if (!error.empty()) {
        std::fprintf(stderr, "vescat-classify: %s: %s\n", output.c_str(), Utf8(error).c_str());
        return 2;
    }
    // Everything is written, flushed and closed: the list's memory goes back with the process
    // rather than cell by cell, which would take as long as the writing.
    const int status = unclassifiedRows == 0 ? 0 : 1;
    // `_Exit` does not flush the streams, so buffered rows would be lost without this. `ferror`
    // also catches a write that failed earlier, such as on a full disk, where the last flush alone
    // might succeed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vescat-classify: 无法写出标准输出 / cannot write standard output\n");
        std::_Exit(2);
    }
    std::fflush(stderr);
    // Runs no destructors and no `atexit` handlers, so anything added to `main` that relies on
    // them has to finish its work before this line.
    std::_Exit(status);
}
