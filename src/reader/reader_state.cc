#include "reader/reader_state.h"

ReaderState reader_state;
