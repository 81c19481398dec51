#pragma once
// Ending the program goes through one function, so tests can intercept it
// (their handler throws instead of exiting).
#include <functional>
#include <stdexcept>

namespace tarimo {

struct ProgramaEncerrado : std::runtime_error {
    explicit ProgramaEncerrado(int c) : std::runtime_error("programa encerrado"), codigo(c) {}
    int codigo;
};

using TratadorEncerramento = std::function<void(int codigo)>;

// Closes the connections and ends the process (or calls the installed handler,
// which must not return).
[[noreturn]] void EncerraPrograma(int codigo = 0);
TratadorEncerramento instalaTratadorEncerramento(TratadorEncerramento novo);

} // namespace tarimo
