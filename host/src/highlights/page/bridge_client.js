// The page's side of the bridge to the browser: each request gets an id, is
// written as JSON and posted as a redevazezir://hl address, or as a run of
// redevazezir://hl-chunk pieces when it is long; the browser answers through
// receive() with the same id.

const PIECE_LENGTH = 10000;
const PIECE_INTERVAL_MS = 10;
const REQUEST_TIMEOUT_MS = 15000;

function isHighSurrogate(code) {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code) {
  return code >= 0xdc00 && code <= 0xdfff;
}

// Consecutive pieces of at most `size` code units. A piece never ends between
// the two halves of a surrogate pair, which the address could not carry.
function cutIntoPieces(text, size = PIECE_LENGTH) {
  const pieces = [];
  for (let start = 0; start < text.length;) {
    let end = Math.min(start + size, text.length);
    if (end < text.length && end - start > 1 && isHighSurrogate(text.charCodeAt(end - 1)) &&
        isLowSurrogate(text.charCodeAt(end))) {
      end -= 1;
    }
    pieces.push(text.slice(start, end));
    start = end;
  }
  return pieces;
}

function bridgeAddress(host, fields) {
  const query = new URLSearchParams();
  for (const [key, value] of fields) query.append(key, String(value));
  return 'redevazezir://' + host + '?' + query.toString();
}

// `post` hands one address to the browser and throws when it cannot.
function createBridgeClient({ post, now = () => Date.now(), setTimer = setTimeout, clearTimer = clearTimeout }) {
  let reqSeq = 0;
  const pendingRequests = new Map();

  function sendPieces(reqId, text) {
    if (text.length <= PIECE_LENGTH) {
      post(bridgeAddress('hl', [['reqId', reqId], ['data', text]]));
      return;
    }
    const pieces = cutIntoPieces(text);
    const sendPiece = (part) => {
      post(bridgeAddress('hl-chunk', [['reqId', reqId], ['part', part], ['total', pieces.length],
        ['data', pieces[part]]]));
      // A later piece that cannot be sent leaves the request to its time-out.
      if (part + 1 < pieces.length) setTimer(() => sendPiece(part + 1), PIECE_INTERVAL_MS);
    };
    sendPiece(0);
  }

  function send(message) {
    return new Promise((resolve, reject) => {
      reqSeq += 1;
      const reqId = 'hl-' + now() + '-' + reqSeq;
      const timer = setTimer(() => {
        if (!pendingRequests.delete(reqId)) return;
        reject(new Error('Request timed out'));
      }, REQUEST_TIMEOUT_MS);
      pendingRequests.set(reqId, (response) => {
        clearTimer(timer);
        resolve(response);
      });
      try {
        sendPieces(reqId, JSON.stringify(message || {}));
      } catch (error) {
        pendingRequests.delete(reqId);
        clearTimer(timer);
        reject(error);
      }
    });
  }

  // An id that is not waiting (never sent, answered or timed out) is ignored.
  function receive(reqId, response) {
    const complete = pendingRequests.get(String(reqId));
    if (!complete) return;
    pendingRequests.delete(String(reqId));
    complete(response);
  }

  return { send, receive };
}

export { PIECE_LENGTH, PIECE_INTERVAL_MS, REQUEST_TIMEOUT_MS, cutIntoPieces, bridgeAddress, createBridgeClient };
