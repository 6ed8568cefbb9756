// A shared object with no code or data of its own: loading it costs what the loader
// charges for one more object with the plug-in's dependencies, and nothing else.
