#include "services/SocketClient.h"

#include <stdexcept>

#include "framework/AppConst.h"
#include "platform/engine/Log.h"

namespace AppFramework {

SocketClient::SocketClient() = default;
SocketClient::~SocketClient() { client.reset(); }

void SocketClient::OnRegister() {
  std::lock_guard<std::mutex> lock(outStream);
  memStream.clear();
  registered_ = true;
}

void SocketClient::OnRemove() {
  Close();
  std::lock_guard<std::mutex> lock(outStream);
  memStream.clear();
  registered_ = false;
}

void SocketClient::ConnectServer(const std::string& host, int port) {
  std::string error;
  auto addresses = engine::TcpClient::Resolve(host, port, &error);
  if (addresses.empty()) {
    engine::Log::Error("host invalid");
    return;
  }
  client = std::make_unique<engine::TcpClient>(MAX_READ, kTimeoutMs);
  engine::TcpClient::Handlers h;
  h.connected = [this](const std::string& e) { OnConnect(e); };
  h.received = [this](const uint8_t* data, size_t n) { OnRead(data, n); };
  h.ended = [this](bool eof, const std::string& e) {
    if (eof) OnDisconnected(DisType::Disconnect, "bytesRead < 1");
    else OnDisconnected(DisType::Exception, e);
  };
  h.writeFailed = [this](const std::string& e) { OnWrite(e); };
  client->Connect(addresses.front(), port, std::move(h));
}

void SocketClient::SendConnect() { ConnectServer(AppConst::SocketAddress(), AppConst::SocketPort()); }

void SocketClient::OnConnect(const std::string& error) {
  if (!error.empty()) OnDisconnected(DisType::Exception, error);
}

void SocketClient::OnRead(const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(outStream);
  byteBuffer.assign(reinterpret_cast<const char*>(data), size);
  OnReceive(data, size);
}

void SocketClient::OnReceive(const uint8_t* data, size_t size) {
  memStream.append(reinterpret_cast<const char*>(data), size);
  size_t position = 0;
  // At least the length: an empty message is a whole message too.
  while (RemainingBytes(position) >= 2) {
    auto length = static_cast<size_t>(static_cast<uint8_t>(memStream[position]) |
                                      static_cast<uint8_t>(memStream[position + 1]) << 8);
    if (RemainingBytes(position + 2) < length) break;  // not all there: wait for the next block
    OnReceivedMessage(memStream.substr(position + 2, length));
    position += 2 + length;
  }
  memStream.erase(0, position);  // the partial message moves to the start
}

void SocketClient::OnReceivedMessage(std::string message) {
  auto buffer = std::make_shared<ByteBuffer>(std::move(message));
  if (OnMessage) OnMessage(buffer);
}

void SocketClient::WriteMessage(const std::string& bytes) {
  if (bytes.size() > 0xFFFF)
    throw std::invalid_argument("SocketClient: a message of " + std::to_string(bytes.size()) +
                                " bytes does not fit a 16-bit length");
  if (!connected()) {
    engine::Log::Error("client.connected----->>false");
    return;
  }
  std::string framed;
  framed.reserve(bytes.size() + 2);
  framed += static_cast<char>(bytes.size() & 0xFF);
  framed += static_cast<char>(bytes.size() >> 8);
  framed += bytes;
  client->Write(std::move(framed));
}

void SocketClient::SendMessage(const std::shared_ptr<ByteBuffer>& buffer) {
  if (!buffer) return;
  WriteMessage(buffer->ToBytes());
  buffer->Close();
}

void SocketClient::OnWrite(const std::string& error) { engine::Log::Error("OnWrite--->>>" + error); }

void SocketClient::OnDisconnected(DisType dis, const std::string& msg) {
  Close();
  auto notice = std::make_shared<ByteBuffer>();
  notice->WriteShort(static_cast<uint16_t>(dis == DisType::Exception ? Protocal::Exception : Protocal::Disconnect));
  engine::Log::Error("Connection was closed by the server:>" + msg + " Distype:>" +
                     (dis == DisType::Exception ? "Exception" : "Disconnect"));
  if (OnDisconnect) OnDisconnect(notice);
}

void SocketClient::Close() {
  if (client && client->connected()) client->Close();
}

void SocketClient::PrintBytes() {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  {
    std::lock_guard<std::mutex> lock(outStream);
    for (unsigned char b : byteBuffer) {
      text += kHex[b >> 4];
      text += kHex[b & 15];
    }
  }
  engine::Log::Info(text);
}

}  // namespace AppFramework
