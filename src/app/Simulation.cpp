/*
 * Starts and stops the device emulator for --simulate and passes emulator commands to it. Start
 * builds the emulator, then loads its state or plugs ports. Only after every check passes does it
 * install the emulator as the HID backend. Stop, which the destructor also runs, removes that
 * backend, saves the state and drops the emulator. RunCommand needs a started emulator.
 */
#include "app/Simulation.h"

#include <filesystem>
#include <sstream>

#include "emu/Emulator.h"
#include "emu/EmulatorCommands.h"
#include "emu/Port.h"
#include "platform/AudioConfLibrary.h"
#include "platform/Folders.h"
#include "platform/hid/HidBackend.h"

namespace app {

Simulation::~Simulation() { Stop(); }

std::string Simulation::SoundLibraryPath(const Options& options) {
  const std::string folder = platform::Folders::ExecutableDir();
  if (!options.simulate) return platform::AudioConfLibrary::PathIn(folder);
  // An empty path tells the caller that the emulated headset has no chip library to load.
  if (options.simulateNoSoundLibrary) return {};
  return folder + "/" + kSoundLibrary;
}

bool Simulation::Start(const Options& options, std::string* error) {
  if (!options.simulate) return true;
  m_emulator = emu::Emulator::Create();
  m_stateFile = options.simulateFile;
  std::error_code ec;
  // The error_code form does not throw; a check that fails counts as no state file, so the port
  // list is used.
  const bool haveState = !m_stateFile.empty() && std::filesystem::exists(m_stateFile, ec);
  if (haveState) {
    if (!m_emulator->LoadState(m_stateFile)) {
      *error = "cannot load the emulator state from " + m_stateFile + " (the file is left as it is)";
      m_stateFile.clear();
      m_emulator.reset();
      return false;
    }
  }
  // The port list applies when there is no state, or when a list is given explicitly; in that case
  // all ports are unplugged first, so the list replaces the saved set rather than adding to it.
  if (!haveState || !options.simulateDevices.empty()) {
    const std::string list = options.simulateDevices.empty() ? kDefaultPorts : options.simulateDevices;
    std::stringstream ss(list);
    std::string name;
    std::vector<emu::Port> ports;
    // Every name is checked before anything is plugged, so an unknown name leaves the emulator
    // untouched. Empty names and "none" are skipped, so "keyboard,,none,headset" plugs two ports
    // and "none" alone plugs nothing.
    while (std::getline(ss, name, ',')) {
      if (name.empty() || name == "none") continue;
      const auto port = emu::PortFromName(name);
      if (!port) {
        *error = "unknown emulated port: " + name;
        m_stateFile.clear();
        m_emulator.reset();
        return false;
      }
      ports.push_back(*port);
    }
    if (haveState) {
      for (int i = 0; i < emu::kPortCount; ++i) m_emulator->Unplug(static_cast<emu::Port>(i));
    }
    for (emu::Port p : ports) m_emulator->Plug(p);
  }
  if (!options.simulateTrace.empty() && !m_emulator->SetTraceFile(options.simulateTrace)) {
    *error = "cannot write the emulator trace to " + options.simulateTrace;
    m_stateFile.clear();
    m_emulator.reset();
    return false;
  }
  // The emulator becomes the HID backend only after the state, port and trace steps have all
  // succeeded.
  platform::hid::SetBackend(m_emulator->MakeBackend());
  return true;
}

void Simulation::Stop() {
  // With no emulator this returns at once, so a second Stop, such as the destructor's after an
  // explicit one, does nothing.
  if (!m_emulator) return;
  platform::hid::SetBackend(nullptr);
  if (!m_stateFile.empty()) m_emulator->SaveState(m_stateFile);
  m_emulator.reset();
}

bool Simulation::RunCommand(const std::string& command, std::string* reply) {
  if (!m_emulator) {
    *reply = "the running program does not simulate devices (start it with --simulate)";
    return false;
  }
  // The command wrapper lives only for this one call and acts on the shared emulator.
  emu::EmulatorCommands commands(*m_emulator);
  return commands.Run(command, reply);
}

}  // namespace app
