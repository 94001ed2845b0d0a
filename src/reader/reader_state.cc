#include "reader/reader_state.h"

ReaderState reader_state;
OpenConditional ReaderState::conditionals[REMEMBERED_CONDITIONALS];
