// The whole surface of the layer that the driver code uses.
#pragma once

#include "devmode.h"
#include "errors.h"
#include "kernel.h"
#include "process.h"
#include "locale.h"
#include "registry.h"
#include "resource.h"
#include "spooler.h"
