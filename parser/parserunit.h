// The unit discovery unit: the uses-clause scanner, unit resolution, the
// project walk, the cross-unit search and the process-wide state they
// share.
#ifndef TARNWICK_PARSER_PARSERUNIT_H_
#define TARNWICK_PARSER_PARSERUNIT_H_

#include "parser/project.h"
#include "parser/resolve.h"
#include "parser/scanner.h"
#include "parser/search.h"
#include "parser/state.h"
#include "parser/walk.h"

#endif  // TARNWICK_PARSER_PARSERUNIT_H_
