// A task of its own, posted rather than timed: the turns come many in a row,
// and Chromium holds a timeout nested that deep for at least 4 ms.
export const nextTask = () => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = resolve;
  channel.port2.postMessage(0);
});
