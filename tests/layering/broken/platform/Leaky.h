// A platform header that hands Qt's own header to every includer.
#pragma once

#include <QRecursiveMutex>
