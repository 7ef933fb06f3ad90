// Runs one command and prints its wall time in microseconds, its peak
// resident memory in KB and its exit status, on one line. With --no-thp the
// command runs with transparent huge pages turned off for it (the setting is
// inherited across exec), as on a machine whose huge pages are "never".
// The command's output goes to /dev/null; the time counts from the fork
// to the end of the command, so this program's own start-up is left out.
//
// usage: torvelix-measure [--no-thp] COMMAND [ARGUMENT...]
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long long Microseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

[[noreturn]] void RunCommand(bool noHugePages, char** command) {
  if (noHugePages && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    std::perror("torvelix-measure: prctl(PR_SET_THP_DISABLE)");
    _exit(127);
  }
  int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, STDOUT_FILENO);
  dup2(nowhere, STDERR_FILENO);
  execvp(command[0], command);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool noHugePages = argc > 1 && std::strcmp(argv[1], "--no-thp") == 0;
  if (noHugePages)
    ++first;
  if (first >= argc) {
    std::fputs("usage: torvelix-measure [--no-thp] COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  long long start = Microseconds();
  pid_t child = fork();
  if (child < 0) {
    std::perror("torvelix-measure: fork");
    return 2;
  }
  if (child == 0)
    RunCommand(noHugePages, argv + first);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("torvelix-measure: wait4");
    return 2;
  }
  long long elapsed = Microseconds() - start;
  int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%lld %ld %d\n", elapsed, usage.ru_maxrss, exitStatus);
  return 0;
}
