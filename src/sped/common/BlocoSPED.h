// What every block writer of both SPED files shares: the opening and closing lines and the
// register counts it hands to block 9.
#pragma once

#include "sped/common/OpenBlocos.h"
#include "sped/common/RegistroList.h"
#include "sped/common/TextosCompartilhados.h"

#include <utility>
#include <vector>

namespace sped {

// The closing register of a block: its line count, opening and closing lines included.
struct TRegistroX990 {
    int QTD_LIN = 0;
};

class TBlocoSPED : public TDAZuSPED {
public:
    // `letra` is the block's letter or digit ("0", "B", "C" ...).
    explicit TBlocoSPED(QString letra) : m_letra(std::move(letra)) {}
    const QString &Letra() const { return m_letra; }

    virtual TOpenBlocos &Abertura() = 0;
    virtual TRegistroX990 &Fechamento() = 0;

    // What comes before the opening line (block 0's header), then WriteX001.
    void WriteAbertura();
    // The opening line and, with data, the whole tree below it.
    void WriteX001();
    // A later pass of a block written in portions: only what was added since the last pass.
    void WriteContinuacao();
    // The closing line with the number of lines of the block.
    virtual void WriteFechamento();
    // A block written in passes frees what each pass wrote, so a pass after its closing line
    // would write exactly what was added too late.
    virtual bool EscritoEmPassadas() const { return false; }

    // The register codes of this block in the order their 9900 lines take, with the number of
    // lines of each actually written in this generation.
    std::vector<std::pair<QString, int>> Totais() const;

protected:
    // The lines of the tree below the opening register; called only with data.
    virtual void WriteRegistros() {}
    // The register codes in layout order, after the opening one and before the closing one.
    virtual QStringList OrdemRegistros() const { return {}; }
    // Called before the opening line (block 0 writes 0000 there).
    virtual void WriteCabecalho() {}
    // Called right after the opening line, with or without data (block 0 writes 0002 there).
    virtual void WriteAposAbertura() {}
    TWriteRegistroEvent m_onWriteFechamento;
    TWriteRegistroEvent m_onBeforeFechamento;
    TWriteRegistroEvent m_onAfterFechamento;

    TCampo Reg(const QString &codigo) { return LFill(codigo); }
    // The short texts of the registers a pass holds, shared between them.
    TTextosCompartilhados m_textos;
    TCampo Reg(const char *codigo) { return LFill(codigo); }

private:
    QString m_letra;
};

// A block of one SPED file with the reference to that file's block 0 (not owned): the other
// blocks read its header (version, profile) while they write.
template <class TBloco0>
class TBlocoDoArquivo : public TBlocoSPED {
public:
    using TBlocoSPED::TBlocoSPED;
    TBloco0 *Bloco_0() const { return m_bloco0; }
    void SetBloco_0(TBloco0 *bloco) { m_bloco0 = bloco; }

private:
    TBloco0 *m_bloco0 = nullptr;
};

} // namespace sped
