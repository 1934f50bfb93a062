#pragma once

// Number texts both ways, for callers that read and write them.
#include "NumberReading.h"
#include "NumberWriting.h"
