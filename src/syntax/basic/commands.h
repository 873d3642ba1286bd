// The commands of the controller's command line (NEW, LIST, DELETE, RENUM,
// FREE, RUN, CONT, AUTO, SAVE, LOAD, PACK and the rest) as they appear in
// the lines of the file under check.
#pragma once

namespace tolmar::basic {

class BasicCheck;

// Carries out the command word at the current token and leaves the current
// token on the first token after its arguments.
void basic_execute_command(BasicCheck& check);

}  // namespace tolmar::basic
