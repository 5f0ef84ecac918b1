// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string_view>

#include "cli/platform.h"

namespace velorna::cli {

namespace {

// Turns the argument vector into one Options value, or throws UsageError with a hint at the help.
// ParseOptions picks the command from the second argument; for encode and decode
// ParseCodingOptions walks the rest with an ArgumentReader, finds each option in kOptions and runs
// its function, which writes into the same Options. Input names are handled in that loop and not
// by the table. The usage text is kept in parts, because the descriptor option appears only on
// systems that have descriptor numbers.
constexpr std::string_view kUsageStart =
    "Usage: velorna-cli encode [FILE] [options]\n"
    "       velorna-cli decode [FILE] [options]\n"
    "       velorna-cli selftest\n"
    "       velorna-cli --help | --version\n"
    "\n"
    "Turns each line of FILE into cipher text (encode) or back into plain text (decode), with\n"
    "the same cipher text as the Velorna window. Each output line keeps its input's line break.\n"
    "\n"
    "  FILE                    input; standard input when absent or \"-\"\n"
    "  -o, --output F          write to F: a temporary file beside it, renamed over F only on\n"
    "                          success\n"
    "  --raw                   cipher the input's bytes unchanged, and write decoded bytes\n"
    "                          unchanged (default: UTF-8 text, ciphered as Windows-1252 bytes;\n"
    "                          decoded control characters then show as visible pictures such\n"
    "                          as \u2400 and are not given back byte for byte: use --raw for "
    "that)\n"
    "  --passphrase-env VAR    take the passphrase from environment variable VAR\n"
    "  --passphrase-file F     take the passphrase from the first line of file F\n";
// Only where programs are handed open descriptors by number: not on Windows.
constexpr std::string_view kDescriptorOption =
    "  --passphrase-fd N       take the passphrase from the first line read from descriptor N\n";
constexpr std::string_view kUsageEnd =
    "\n"
    "Without a passphrase option the passphrase is asked for on the terminal, without echo\n"
    "(twice when encoding). The passphrase is always UTF-8 text, also with --raw, and is\n"
    "lower-cased as the window's passphrase box does. encode refuses an empty passphrase.\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

constexpr std::string_view kSeeHelp = "; see 'velorna-cli --help'";

// Run catches UsageError ahead of other exceptions and exits with status 2, so mistakes in the
// command line go through here and not through CliError.
[[noreturn]] void Fail(const std::string& message) {
  throw UsageError(message + std::string(kSeeHelp));
}

// The whole text must be one number that is not negative: "3" gives 3, while "3x" stops before its
// end, "-1" parses but is below zero, and "" or a number too large for int sets an error.
int ParseFileDescriptor(const std::string& text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    // The value is not repeated: a passphrase given here by mistake would show in the message.
    Fail("--passphrase-fd needs a descriptor number");
  }
  return value;
}

// Walks the arguments after the command, handing out option values.
class ArgumentReader {
 public:
  // Keeps a reference to the arguments, so the vector must outlive the reader.
  ArgumentReader(const std::vector<std::string>& arguments, std::size_t start)
      : arguments_(arguments), next_(start) {}

  bool AtEnd() const { return next_ >= arguments_.size(); }
  // Call only when AtEnd() is false: the index is not checked here.
  const std::string& Take() { return arguments_[next_++]; }

  // The value of an option given as "--name VALUE" or "--name=VALUE". An empty one is most
  // likely an unset shell variable, so it is refused rather than taken as a name.
  std::string ValueOf(std::string_view name, const std::optional<std::string>& inlineValue) {
    // Without an inline value the next argument is taken whatever it looks like: "-o --raw" names
    // an output file "--raw" and does not switch raw mode on.
    if (!inlineValue && AtEnd()) Fail(std::string(name) + " needs a value");
    std::string value = inlineValue ? *inlineValue : Take();
    if (value.empty()) Fail(std::string(name) + " needs a value, not an empty one");
    return value;
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_;
};

// Terminal is the default kind and no option sets it, so it doubles as "none given yet". Any
// second passphrase option is refused, even the same one repeated.
void SetPassphraseSource(Options& options, PassphraseSourceKind kind, std::string name, int fd) {
  if (options.passphrase.kind != PassphraseSourceKind::Terminal) {
    Fail("give only one of " + PassphraseOptions("and", false));
  }
  options.passphrase = {kind, std::move(name), fd};
}

// A variable's name as a shell can set it. Anything else is most likely the passphrase itself,
// typed in the wrong place: it is refused without being shown.
bool IsVariableName(std::string_view name) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  // The test for an empty name must come first, since name[0] is read next. "MY_PASS1" passes;
  // "1PASS" and "my-pass" do not.
  return !name.empty() && letter(name[0]) && std::all_of(name.begin(), name.end(), [&](char c) {
    return letter(c) || (c >= '0' && c <= '9');
  });
}

// Has the signature of OptionSpec::apply so that it can stand in kOptions, where
// ParseCodingOptions recognises it by its address.
[[noreturn]] void RefuseCommandLinePassphrase(Options&, std::string) {
  Fail("the passphrase is never taken from the command line (others can read it there); use " +
       PassphraseOptions("or", false) + ", or type it when asked");
}

// Every option once: its names, whether it takes a value, and what it does.
struct OptionSpec {
  std::initializer_list<std::string_view> names;
  bool takesValue;
  // A plain function pointer, so the lambdas in the table cannot capture: what they need comes in
  // through the parameters. `value` is empty when takesValue is false.
  void (*apply)(Options& options, std::string value);
};

const OptionSpec kOptions[] = {
    {{"-o", "--output"},
     true,
     [](Options& options, std::string value) {
       if (options.output) Fail("more than one output file");
       options.output = std::move(value);
     }},
    {{"--raw"}, false, [](Options& options, std::string) { options.raw = true; }},
    {{"--passphrase-env"},
     true,
     [](Options& options, std::string value) {
       if (!IsVariableName(value)) {
         Fail("--passphrase-env needs the name of an environment variable (letters, digits and _)");
       }
       SetPassphraseSource(options, PassphraseSourceKind::Environment, std::move(value), -1);
     }},
    {{"--passphrase-file"},
     true,
     [](Options& options, std::string value) {
       SetPassphraseSource(options, PassphraseSourceKind::File, std::move(value), -1);
     }},
    {{"--passphrase-fd"},
     true,
     [](Options& options, std::string value) {
       // Tested before the number is parsed, so that on such a system even a malformed number gets
       // the message that names the other ways.
       if (!platform::kHasDescriptorNumbers) {
         Fail(
             "--passphrase-fd is not available on this system; give the passphrase with "
             "--passphrase-env VAR or --passphrase-file F, or type it when asked");
       }
       SetPassphraseSource(options, PassphraseSourceKind::FileDescriptor, "",
                           ParseFileDescriptor(value));
     }},
    {{"--passphrase", "-p"}, true, RefuseCommandLinePassphrase},
    {{"--help", "-h"},
     false,
     [](Options& options, std::string) { options.command = Command::Help; }},
};

// Names match whole, with no abbreviations: "--out" is not found. The pointer stays valid because
// kOptions lives as long as the program.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (std::ranges::find(option.names, name) != option.names.end()) return &option;
  }
  return nullptr;
}

void ParseCodingOptions(const std::vector<std::string>& arguments, Options& options) {
  // Starts at 2, past the program name and the command.
  ArgumentReader reader(arguments, 2);
  bool optionsEnded = false;
  bool inputSeen = false;
  while (!reader.AtEnd()) {
    const std::string argument = reader.Take();
    // A lone "-" is too short to be an option and counts as the input. After "--" everything does,
    // so a file named "-x" can be given.
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      // inputSeen is needed beside options.input, which "-" leaves unset: "- notes.txt" is still
      // two inputs.
      if (inputSeen) Fail("more than one input file: '" + argument + "'");
      if (argument.empty()) Fail("the input file name '' is empty");
      inputSeen = true;
      if (argument != "-") options.input = argument;  // "-" is standard input, as if absent
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> inlineValue;
    // Only long options are split, at the first '=': "--output=a=b" gives the name "--output" and
    // the value "a=b". "--output=" gives an empty value, not an absent one, and ValueOf refuses
    // it.
    if (const std::size_t equals = argument.find('=');
        argument.starts_with("--") && equals != std::string::npos) {
      name = argument.substr(0, equals);
      inlineValue = argument.substr(equals + 1);
    }
    // -pVALUE is how other tools take a password: its value must not be shown back as an
    // unknown option.
    if (argument.starts_with("-p") && !argument.starts_with("--")) name = "-p";
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) Fail("unknown option '" + argument + "'");
    // Must come before ValueOf: a bare "-p" at the end would otherwise be told that it needs a
    // value, which invites typing the passphrase there.
    if (option->apply == RefuseCommandLinePassphrase) RefuseCommandLinePassphrase(options, "");
    // Without this "--raw=no" would drop the "no" and switch raw mode on.
    if (inlineValue && !option->takesValue) Fail(name + " takes no value");
    option->apply(options, option->takesValue ? reader.ValueOf(name, inlineValue) : "");
    // Help wins over whatever follows it, which is not even checked; a mistake before it has
    // already been thrown.
    if (options.command == Command::Help) return;
  }
}

}  // namespace

std::string UsageText() {
  std::string text(kUsageStart);
  if (platform::kHasDescriptorNumbers) text += kDescriptorOption;
  return text += kUsageEnd;
}

std::string PassphraseOptions(std::string_view conjunction, bool withValues) {
  const std::string env = withValues ? "--passphrase-env VAR" : "--passphrase-env";
  const std::string file = withValues ? "--passphrase-file F" : "--passphrase-file";
  const std::string fd = withValues ? "--passphrase-fd N" : "--passphrase-fd";
  // Appended piece by piece: g++ 12's -Wrestrict misreads `"literal" + std::string` when inlined.
  std::string last(" ");
  last.append(conjunction).append(" ");
  // For "and" without values this gives "--passphrase-env, --passphrase-file and --passphrase-fd"
  // where descriptors have numbers.
  return platform::kHasDescriptorNumbers ? env + ", " + file + last + fd : env + last + file;
}

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  // Guards arguments[1] below; the first element is the program's name.
  if (arguments.size() < 2) Fail("missing command (encode, decode or selftest)");
  const std::string& command = arguments[1];
  if (command == "--help" || command == "-h" || command == "help") {
    options.command = Command::Help;
  } else if (command == "--version") {
    options.command = Command::Version;
  } else if (command == "selftest") {
    options.command = Command::SelfTest;
  } else if (command == "encode" || command == "decode") {
    options.command = command == "encode" ? Command::Encode : Command::Decode;
    ParseCodingOptions(arguments, options);
    return options;
  } else {
    Fail("unknown command '" + command + "'");
  }
  // Reached only by help, version and selftest, since encode and decode have returned: "selftest
  // x" is refused rather than run with "x" ignored.
  if (arguments.size() > 2) Fail("'" + command + "' takes no arguments");
  return options;
}

}  // namespace velorna::cli
