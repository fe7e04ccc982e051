// Message files: "MESS", module tag and message number ("MESS2B10"), holding a
// page count and nine line fields per page. The pages due before a question
// are read whole before any is shown.
//
// The count is read as a number: a fractional count shows the pages of its
// whole part, a count of 0, a negative count or a text that is no number shows
// none. A count above 5 (the most a message holds) stops the program with a
// report naming the file, before any page is drawn, as a file that ends early.
#pragma once

namespace drill {

// Reads the file of message `number` into messageLine and returns the number
// of pages to show.
int readMessage(int number);

}  // namespace drill
