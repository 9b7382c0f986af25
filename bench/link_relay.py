#!/usr/bin/env python3
"""A relay on 127.0.0.1 that makes a fast local server look like a distant one.

Every connection accepted is joined to its own connection to the upstream server. Bytes towards
the server pass at once; bytes back to the client cross an emulated link: each piece leaves
`--delay` seconds after the server sent it, at no more than `--rate` bytes per second on that
connection. So every reply's first byte comes one delay after the server answered, and a long
body streams at the link's rate, as over a mobile link with that round trip and bandwidth.

    link_relay.py --upstream 127.0.0.1:8080 [--port 0] [--rate 2097152] [--delay 0.1]

Prints the port it listens on as one line on standard output, then serves until killed.
Python's standard library only.
"""
import argparse
import asyncio
import collections
import sys

PIECE = 16 * 1024  # paced in pieces this small, so a big read does not leave in one burst
CATCH_UP = 0.02  # seconds of sending a late timer may make up at once


async def pipe_plain(reader, writer):
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        try:
            writer.write_eof()
        except (OSError, RuntimeError):
            pass


async def pipe_link(reader, writer, rate, delay):
    """Server to client across the emulated link."""
    loop = asyncio.get_running_loop()
    queue = collections.deque()  # (time the server sent it, bytes)
    more = asyncio.Event()
    ended = False

    async def take():
        nonlocal ended
        try:
            while True:
                data = await reader.read(65536)
                if not data:
                    break
                queue.append((loop.time(), data))
                more.set()
        except (ConnectionError, asyncio.CancelledError):
            pass
        ended = True
        more.set()

    taker = asyncio.ensure_future(take())
    free_at = 0.0  # when the link has sent everything handed to it so far
    try:
        while True:
            if not queue:
                if ended:
                    break
                more.clear()
                await more.wait()
                continue
            sent_at, data = queue.popleft()
            for start in range(0, len(data), PIECE):
                piece = data[start:start + PIECE]
                leave = max(sent_at + delay, free_at)
                wait = leave - loop.time()
                if wait > 0:
                    await asyncio.sleep(wait)
                # A late timer may catch up a little, as the link kept sending meanwhile; a client
                # that did not read (drain waited) gets no credit for the idle time.
                began = max(leave, loop.time() - CATCH_UP)
                writer.write(piece)
                await writer.drain()
                free_at = began + (len(piece) / rate if rate > 0 else 0)
        try:
            writer.write_eof()
        except (OSError, RuntimeError):
            pass
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        taker.cancel()


async def serve(args):
    host, port = args.upstream.rsplit(":", 1)

    async def on_client(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection(host, int(port))
        except OSError:
            client_writer.close()
            return
        up = asyncio.ensure_future(pipe_plain(client_reader, server_writer))
        down = asyncio.ensure_future(pipe_link(server_reader, client_writer, args.rate, args.delay))
        await asyncio.wait([up, down], return_when=asyncio.FIRST_COMPLETED)
        # A client that hangs up ends the server side too; a server that closes ends the client's once sent.
        if down.done():
            up.cancel()
        else:
            await down
            up.cancel()
        for w in (server_writer, client_writer):
            try:
                w.close()
            except OSError:
                pass

    server = await asyncio.start_server(on_client, "127.0.0.1", args.port, backlog=256)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--upstream", required=True, help="host:port of the real server")
    p.add_argument("--port", type=int, default=0, help="port to listen on (0: a free one)")
    p.add_argument("--rate", type=float, default=2 * 1024 * 1024, help="bytes per second per connection (0: no limit)")
    p.add_argument("--delay", type=float, default=0.1, help="seconds from the server's bytes to the client's")
    args = p.parse_args()
    try:
        asyncio.run(serve(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
