#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/assembler_screen.h"
#include "assembler/emission.h"
#include "platform/files.h"
#include "state/session.h"

bool OutputWriteFailed = false;
std::string OutputFailure;

namespace {

constexpr size_t StatusWidth = 37;  // columns 3 to 39 of the status pane

constexpr uint16_t CartridgeType = 0x0147;
constexpr uint16_t RomSizeByte = 0x0148;
constexpr uint16_t HeaderFirst = 0x0134;
constexpr uint16_t HeaderLast = 0x014C;
constexpr uint16_t HeaderChecksum = 0x014D;
constexpr uint16_t GlobalChecksumHigh = 0x014E;
constexpr uint16_t GlobalChecksumLow = 0x014F;

// A subroutine may end with LocationCounter beyond the image; the bytes
// past it are written as 00h.
bool WriteImage(AtomicOutput& output, size_t size, std::string& error) {
  size_t fromImage = size < RomSize ? size : RomSize;
  if (!AtomicWrite(output, RomImage, fromImage, error))
    return false;
  if (size == fromImage)
    return true;
  std::vector<uint8_t> zeros(size - fromImage, 0);
  return AtomicWrite(output, zeros.data(), zeros.size(), error);
}

bool WriteFile(const std::string& path, size_t size, std::string& error) {
  AtomicOutput output;
  if (!AtomicOpen(output, path, error))
    return false;
  if (!WriteImage(output, size, error))
    return false;
  // An image can be assembled again, so it is not forced to disk; the rename
  // alone keeps a cut-short file from ever taking the old one's place.
  return AtomicCommit(output, error, false);
}

}  // namespace

void CheckCartridgeHeader() {
  if (RomImage[CartridgeType] != 0)
    AddMessage("Bad GamePak type at [0147h]");
  if (RomImage[RomSizeByte] != 0)
    AddMessage("Bad ROM size at [0148h]");
}

void FillChecksums() {
  RomImage[HeaderChecksum] = 0;
  RomImage[GlobalChecksumHigh] = 0;
  RomImage[GlobalChecksumLow] = 0;
  uint8_t header = 0;
  for (int address = HeaderFirst; address <= HeaderLast; ++address)
    header = static_cast<uint8_t>(header - RomImage[address] - 1);
  RomImage[HeaderChecksum] = header;
  uint16_t global = 0;
  for (uint8_t byte : RomImage)
    global = static_cast<uint16_t>(global + byte);
  RomImage[GlobalChecksumHigh] = static_cast<uint8_t>(global >> 8);
  RomImage[GlobalChecksumLow] = static_cast<uint8_t>(global);
}

void WriteOutputFile(bool gamePak) {
  std::string name = BaseName + (gamePak ? ".GB" : ".BIN");
  ShowStatusText(WritingRow, "Writing " + name);
  size_t size = gamePak ? RomSize : LocationCounter;
  std::string error;
  if (WriteFile(name, size, error)) {
    ShowStatusText(DoneRow, "Done.");
    return;
  }
  OutputWriteFailed = true;
  OutputFailure = error;
  ShowStatusText(DoneRow, ("Not written: " + error).substr(0, StatusWidth));
}
