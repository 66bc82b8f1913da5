// The EFD Contribuições (SPED PIS/COFINS) writer: owns the ten blocks, starts a generation,
// writes the blocks in file order with their date gates, and has block 9 count the file.
#pragma once

#include "sped/common/Bloco_9.h"
#include "sped/pis-cofins/BlocosSemRegistros.h"
#include "sped/pis-cofins/Bloco_0.h"
#include "sped/pis-cofins/Bloco_C.h"

#include <array>

namespace spedpiscofins {

class TDAZuSPEDPisCofins {
public:
    TDAZuSPEDPisCofins();
    ~TDAZuSPEDPisCofins();
    TDAZuSPEDPisCofins(const TDAZuSPEDPisCofins &) = delete;
    TDAZuSPEDPisCofins &operator=(const TDAZuSPEDPisCofins &) = delete;

    // Output folder, ending with a separator when not empty; the program's folder at creation.
    const QString &Path() const { return m_path; }
    void SetPath(const QString &value);
    const QString &Arquivo() const { return m_arquivo; }
    // A value with a folder part also sets Path.
    void SetArquivo(const QString &value);
    int LinhasBuffer() const { return m_escritor.LinhasBuffer(); }
    void SetLinhasBuffer(int value) { m_escritor.SetLinhasBuffer(value); }
    const QString &Delimitador() const { return m_bloco0.Delimitador(); }
    void SetDelimitador(const QString &value);
    bool ReplaceDelimitador() const { return m_bloco0.ReplaceDelimitador(); }
    void SetReplaceDelimitador(bool value);
    bool TrimString() const { return m_bloco0.TrimString(); }
    void SetTrimString(bool value);
    const QString &CurMascara() const { return m_bloco0.CurMascara(); }
    void SetCurMascara(const QString &value);
    // Decimal separator of the masked money fields: "," as the layout needs, kept here and never
    // taken from the process, so no other window can change what the file holds.
    QChar DecimalSeparator() const { return m_bloco0.DecimalSeparator(); }
    void SetDecimalSeparator(QChar value);
    const TErrorEvent &OnError() const { return m_onError; }
    void SetOnError(TErrorEvent value) { m_onError = std::move(value); }

    const QDate &DT_INI() const { return m_dtIni; }
    void SetDT_INI(const QDate &value);
    const QDate &DT_FIN() const { return m_dtFin; }
    void SetDT_FIN(const QDate &value);
    // The lines pending in the component's own writer.
    const QStringList &Conteudo() const { return m_escritor.Conteudo(); }

    TBloco_0 &Bloco_0() { return m_bloco0; }
    TBloco_A &Bloco_A() { return m_blocoA; }
    TBloco_C &Bloco_C() { return m_blocoC; }
    TBloco_D &Bloco_D() { return m_blocoD; }
    TBloco_F &Bloco_F() { return m_blocoF; }
    TBloco_I &Bloco_I() { return m_blocoI; }
    TBloco_M &Bloco_M() { return m_blocoM; }
    TBloco_P &Bloco_P() { return m_blocoP; }
    TBloco_1 &Bloco_1() { return m_bloco1; }
    TBloco_9 &Bloco_9() { return m_bloco9; }

    void IniciaGeracao();
    // The whole generation. The file takes its name only when complete; every register is
    // emptied at the end, also after an error.
    void SaveFileTXT();
    // Empties every register and ends an unfinished generation (its partial file is dropped),
    // so that a new one starts clean after an error.
    void LimpaRegistros();
    void WriteBloco_0() { writeBloco(k0, true); }
    void WriteBloco_A(bool FechaBloco) { writeBloco(kA, FechaBloco); }
    void WriteBloco_C(bool FechaBloco) { writeBloco(kC, FechaBloco); }
    void WriteBloco_D() { writeBloco(kD, true); }
    void WriteBloco_F() { writeBloco(kF, true); }
    void WriteBloco_I() { writeBloco(kI, true); }
    void WriteBloco_M() { writeBloco(kM, true); }
    void WriteBloco_P() { writeBloco(kP, true); }
    void WriteBloco_1() { writeBloco(k1, true); }
    void WriteBloco_9();

private:
    enum Bloco { k0, kA, kC, kD, kF, kI, kM, kP, k1, kTotal };

    void writeBloco(Bloco indice, bool fechaBloco);
    bool foraDoArquivo(Bloco indice);
    void checagemInicial();
    void notifica(const QString &msg);
    void paraTodos(const std::function<void(TDAZuSPED &)> &f);
    void marcaSemDados();
    QString nomeFinal() const { return m_path + m_arquivo; }
    QString nomeTemporario() const { return nomeFinal() + QStringLiteral(".tmp"); }

    TDAZuTXTClass m_escritor;
    QString m_arquivo;
    QString m_path;
    bool m_inicializado = false;
    TErrorEvent m_onError;
    QDate m_dtIni, m_dtFin;
    TBloco_0 m_bloco0;
    TBloco_A m_blocoA;
    TBloco_C m_blocoC;
    TBloco_D m_blocoD;
    TBloco_F m_blocoF;
    TBloco_I m_blocoI;
    TBloco_M m_blocoM;
    TBloco_P m_blocoP;
    TBloco_1 m_bloco1;
    TBloco_9 m_bloco9;
    std::array<TBlocoPisCofins *, kTotal> m_blocos;
};

} // namespace spedpiscofins
