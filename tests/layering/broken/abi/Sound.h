// A header of the lowest layer, including nothing of the framework.
#pragma once
