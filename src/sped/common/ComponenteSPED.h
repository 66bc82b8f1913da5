// The base of both SPED writer components: file name and folder, settings spread to the blocks,
// the period, the start checks, the block order with its gates, block 9, and the file that takes
// its name only when complete.
#pragma once

#include "sped/common/BlocoSPED.h"
#include "sped/common/Bloco_9.h"

#include <vector>

namespace sped {

class TComponenteSPED {
public:
    virtual ~TComponenteSPED();
    TComponenteSPED(const TComponenteSPED &) = delete;
    TComponenteSPED &operator=(const TComponenteSPED &) = delete;

    // Output folder, ending with a separator when not empty; the program's folder at creation.
    const QString &Path() const { return m_path; }
    virtual void SetPath(const QString &value);
    const QString &Arquivo() const { return m_arquivo; }
    // A value with a folder part also sets Path.
    void SetArquivo(const QString &value);
    int LinhasBuffer() const { return m_escritor.LinhasBuffer(); }
    void SetLinhasBuffer(int value) { m_escritor.SetLinhasBuffer(value); }
    // The text settings are kept here and copied at once into every block.
    const QString &Delimitador() const { return m_escritor.Delimitador(); }
    virtual void SetDelimitador(const QString &value);
    bool ReplaceDelimitador() const { return m_escritor.ReplaceDelimitador(); }
    void SetReplaceDelimitador(bool value);
    bool TrimString() const { return m_escritor.TrimString(); }
    void SetTrimString(bool value);
    const QString &CurMascara() const { return m_escritor.CurMascara(); }
    virtual void SetCurMascara(const QString &value);
    // Decimal separator of the masked money fields: "," as the layout needs, kept here and never
    // taken from the process, so no other window can change what the file holds.
    QChar DecimalSeparator() const { return m_escritor.DecimalSeparator(); }
    void SetDecimalSeparator(QChar value);
    const TErrorEvent &OnError() const { return m_onError; }
    void SetOnError(TErrorEvent value) { m_onError = std::move(value); }
    // Every check message of the last generation, whether or not OnError is assigned, so a
    // caller can show them when the file is done.
    const QStringList &MensagensGeracao() const { return m_mensagens; }

    // The period, copied into every block and into register 0000.
    const QDate &DT_INI() const { return m_dtIni; }
    void SetDT_INI(const QDate &value);
    const QDate &DT_FIN() const { return m_dtFin; }
    void SetDT_FIN(const QDate &value);

    TBloco_9 &Bloco_9() { return m_bloco9; }

    // Starts a generation; does nothing when one is already started.
    void IniciaGeracao();
    // The whole generation. The file takes its name only when complete; every register is
    // emptied at the end, also after an error.
    void SaveFileTXT();
    // Writes the blocks still missing in file order, then block 9, and gives the file its name.
    void WriteBloco_9();

protected:
    TComponenteSPED();

    // The writer's blocks in file order, block 0 first (block 9 is kept here). The writer's
    // constructor calls it once; the blocks then get the check callback and the default settings.
    void registraBlocos(std::vector<TBlocoSPED *> blocos);
    // Writes block `indice` of that order after the block before it. A block may come in
    // passes: the opening line once, the closing line with the pass that closes it.
    void writeBloco(int indice, bool fechaBloco);
    bool Inicializado() const { return m_inicializado; }
    // The lines pending in the component's own writer, which holds the file name.
    QStringList Conteudo() const { return m_escritor.Conteudo(); }

    // Ends a generation: every register emptied, and a file not completed by WriteBloco_9 dropped.
    virtual void EncerraGeracao();
    // Raises the writer's own exception.
    [[noreturn]] virtual void Falha(const QString &msg) const = 0;
    // A check message of the generation: kept, and passed to OnError.
    virtual void Notifica(const QString &msg);
    // The block that must be written before block `indice`: by default the one before it.
    virtual int Anterior(int indice) const { return indice - 1; }
    // A block outside the file for this period writes no line but still counts as written.
    virtual bool ForaDoArquivo(int /*indice*/) { return false; }
    // Runs in IniciaGeracao once the blocks are ready, right before the start checks.
    virtual void AoIniciarGeracao() {}
    // A start check of the final date, after it is compared with the initial one.
    virtual void ChecagemDataFinal() {}
    // The blocks SaveFileTXT writes before WriteBloco_9 writes the rest in order.
    virtual void EscreveBlocos() {}
    // Register 0000 of the writer's block 0 carries the period as well.
    virtual void SetDT_INI0000(const QDate &value) = 0;
    virtual void SetDT_FIN0000(const QDate &value) = 0;

private:
    void checagemInicial();
    // Refuses registers added to a block written in passes after its closing line: the file
    // would lack them with counts and totals that look complete.
    void confereFechado(TBlocoSPED &bloco);
    void paraTodos(const std::function<void(TDAZuSPED &)> &f);
    template <class V, class A>
    void ajusta(void (TDAZuTXTClass::*set)(V), const A &value);
    QString nomeFinal() const { return m_path + m_arquivo; }
    QString nomeTemporario() const { return nomeFinal() + QStringLiteral(".tmp"); }

    TDAZuTXTClass m_escritor;
    QString m_arquivo;
    QString m_path;
    bool m_inicializado = false;
    TErrorEvent m_onError;
    QStringList m_mensagens;
    QDate m_dtIni, m_dtFin;
    TBloco_9 m_bloco9;
    std::vector<TBlocoSPED *> m_blocos;
};

} // namespace sped
