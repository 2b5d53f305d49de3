// The exit statuses of both programs, in one place.
#ifndef PLATFORM_EXIT_STATUS_H_
#define PLATFORM_EXIT_STATUS_H_

namespace platform {

enum ExitStatus : int {
  kExitSuccess = 0,  // the job finished successfully
  kExitFailure = 1,  // the run failed: missing input, sort failure, file operation, busy directory
  kExitUsage = 2,    // the command line was wrong and the syntax line was printed
};

}  // namespace platform

#endif  // PLATFORM_EXIT_STATUS_H_
