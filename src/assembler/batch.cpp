#include "assembler/batch.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "assembler/assembler.h"
#include "assembler/batch_source.h"
#include "assembler/emission.h"
#include "assembler/listing.h"
#include "assembler/rom_map.h"
#include "platform/cp437.h"
#include "state/session.h"
#include "store/source_file.h"

namespace {

constexpr std::string_view UsageText =
    "usage: torvelix-asm [--bin] [-v] [-l] [--] NAME\n"
    "Assembles NAME.ASM (NAME given without .ASM) into NAME.GB, a 32 KB\n"
    "GamePak image, exactly as the editor's Compile menu does, and NAME.sym,\n"
    "the labels' addresses for an emulator's debugger.\n"
    "  --bin   compile as subroutine: NAME.BIN, the raw code from 0000h\n"
    "  -v      print the compilation's status texts and how full the image is\n"
    "  -l      also write NAME.LST, each line with its address, bytes and cycles\n"
    "  --      take the next argument as NAME even if it begins with a dash\n"
    "  --help  print this text\n"
    "Messages go to stderr, one a line. Exit status: 0 the files were written,\n"
    "1 the source has messages, 2 a wrong command line or a file error.\n";

struct BatchOptions {
  bool gamePak = true;
  bool verbose = false;
  bool listing = false;
  bool help = false;
  std::string name;
  std::string error;  // a wrong command line
};

BatchOptions ParseArguments(int argc, char** argv) {
  BatchOptions options;
  bool onlyNames = false;
  for (int i = 1; i < argc && options.error.empty(); ++i) {
    std::string_view argument = argv[i];
    if (!onlyNames && argument == "--") {
      onlyNames = true;
    } else if (!onlyNames && argument == "--help") {
      options.help = true;
    } else if (!onlyNames && argument == "--bin") {
      options.gamePak = false;
    } else if (!onlyNames && argument == "-v") {
      options.verbose = true;
    } else if (!onlyNames && argument == "-l") {
      options.listing = true;
    } else if (!onlyNames && argument.size() > 1 && argument.front() == '-') {
      options.error = "unknown option " + std::string(argument);
    } else if (!options.name.empty()) {
      options.error = "one source name only";
    } else {
      options.name = argument;
    }
  }
  if (options.error.empty() && !options.help && options.name.empty()) {
    options.error = "no source name given";
  }
  return options;
}

// Texts of the program are code page 437, as on its screens.
void PrintLine(std::FILE* stream, std::string_view text) {
  std::string line = Cp437ToUtf8(text);
  line += '\n';
  std::fputs(line.c_str(), stream);
}

void PrintFailure(std::string_view text) {
  PrintLine(stderr, "torvelix-asm: " + std::string(text));
}

// -v: the texts the assembler screen's status pane shows, one a line; a
// step's line count once the step has ended, with the line it reached.
class PrintedReport : public WorkReport {
 public:
  void Status(std::string_view text) override { PrintLine(stdout, text); }
  void Begin(std::string_view title, int32_t total) override {
    PrintLine(stdout, title);
    total_ = total;
  }
  void Progress(int32_t) override {}
  void End(int32_t reached) override { PrintLine(stdout, LineCountText(reached, total_)); }

 private:
  int32_t total_ = 0;
};

// The editor's warning about a cut source; a source with more lines than
// the largest store holds is not assembled at all.
bool ReadWholeSource(std::string_view name) {
  BaseName = MakeBaseName(name);
  LocateSourceAsTyped(name);
  if (!ReadBatchSource()) {
    PrintFailure("cannot read " + SourcePath + ": " + LoadReport.failure);
    return false;
  }
  bool whole = LoadReport.linesNotLoaded == 0;
  for (const std::string& line :
       LoadCutWarning(whole ? "The text is assembled as loaded." : "Nothing is assembled.", true))
    PrintLine(stderr, line);
  return whole;
}

// Kept in static storage, so a short source touches little more memory
// than its own image; the first compilation finds it all zeros.
Compilation BatchCompilation;
bool BatchCompiledBefore = false;

// The listing is written like the image, beside it and under its name
// only once complete.
bool WriteListing(bool gamePak) {
  std::string path = BaseName + ".LST";
  std::string error;
  if (WriteListing(BatchCompilation, path, SourcePath, gamePak, error))
    return true;
  PrintFailure("cannot write " + path + ": " + error);
  return false;
}

// What a good compilation leaves to know: how full the image is (-v) and
// whether a Game Boy would start it.
void PrintImageSummary(const BatchOptions& options) {
  if (options.verbose) {
    for (const std::string& line : RomMapLines(MapRomUsage(BatchCompilation.RomUsage)))
      PrintLine(stdout, line);
  }
  if (options.gamePak && !HoldsBootLogo(BatchCompilation.RomImage))
    PrintLine(stderr, std::string("torvelix-asm: warning: ") + MissingLogoWarning);
}

int Assemble(const BatchOptions& options) {
  if (!ReadWholeSource(options.name))
    return BatchFailure;
  CompileFromBatchSource();
  BatchCompilation.ImageHoldsZeros = !BatchCompiledBefore;
  BatchCompilation.MapsLines = options.listing;
  BatchCompiledBefore = true;
  PrintedReport printed;
  SilentReport silent;
  CompileSource(BatchCompilation, options.gamePak,
                options.verbose ? static_cast<WorkReport&>(printed) : silent);
  for (int i = 1; i <= BatchCompilation.MessageCount; ++i)
    PrintLine(stderr, BatchCompilation.MessageList[i]);
  if (BatchCompilation.MessageCount != 0)
    return BatchSourceErrors;
  if (BatchCompilation.Output.failed) {
    PrintFailure("cannot write " + BatchCompilation.Output.file + ": " +
                 BatchCompilation.Output.reason);
    return BatchFailure;
  }
  PrintImageSummary(options);
  if (options.listing && !WriteListing(options.gamePak))
    return BatchFailure;
  return BatchWritten;
}

}  // namespace

int RunBatchAssembler(int argc, char** argv) {
  BatchOptions options = ParseArguments(argc, argv);
  if (!options.error.empty()) {
    PrintFailure(options.error);
    std::fputs(std::string(UsageText).c_str(), stderr);
    return BatchFailure;
  }
  if (options.help) {
    std::fputs(std::string(UsageText).c_str(), stdout);
    return BatchWritten;
  }
  return Assemble(options);
}
