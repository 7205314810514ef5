// GetMessageA as every backend runs it: the next message from the shared
// queue (message_queue.h), waiting for the backend's input while there is
// none.
#pragma once

// Defined by the backend: waits for input and delivers it (which may post
// messages or paint); returns when some has been delivered.
void WaitForInput();
