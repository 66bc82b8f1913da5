// Block 9 of both SPED files: the count of lines of every register type and of the whole file.
#pragma once

#include "sped/common/OpenBlocos.h"
#include "sped/common/RegistroList.h"

#include <memory>

namespace sped {

struct TRegistro9001 : TOpenBlocos {
    TRegistro9001() { IND_MOV = imComDados; }
};

struct TRegistro9900 {
    QString REG_BLC;
    int QTD_REG_BLC = 0;
};

struct TRegistro9990 {
    int QTD_LIN_9 = 0;
};

struct TRegistro9999 {
    int QTD_LIN = 0;
};

class TBloco_9 : public TDAZuSPED {
public:
    TBloco_9();
    TRegistro9001 &Registro9001() { return *m_9001; }
    TRegistroList<TRegistro9900> &Registro9900() { return m_9900; }
    TRegistro9990 &Registro9990() { return m_9990; }
    TRegistro9999 &Registro9999() { return m_9999; }
    void AlocaRegistros() override;

    // Appends one 9900 entry.
    void Adiciona(const QString &registro, int quantidade);
    void WriteRegistro9001();
    void WriteRegistro9900();
    void WriteRegistro9990();
    void WriteRegistro9999();
    // Adds the entries of block 9 itself and writes the block; `linhasAntes` is the number of
    // lines the file holds before block 9, so that 9999 equals the lines of the whole file.
    void Escreve(int linhasAntes);

private:
    std::unique_ptr<TRegistro9001> m_9001;
    TRegistroList<TRegistro9900> m_9900;
    TRegistro9990 m_9990;
    TRegistro9999 m_9999;
};

} // namespace sped
