// GetMessageA as every backend runs it: the next message from the shared
// queue (message_queue.h), waiting for the backend's input while there is
// none.
#pragma once

// Defined by the backend: waits for input and delivers it (which may post
// messages or paint); returns when some has been delivered.
void WaitForInput();

// Defined by the backend: called before work that may take long (decoding
// a picture into a device bitmap) and between its stretches, which may let
// the toolkit take input and show what was drawn meanwhile; nothing is
// delivered.
void BeforeLongWork();
