// Base of every SPED block writer: the period, the written flag, and the count of lines written.
#pragma once

#include "sped/common/TXTClass.h"

#include <vector>

namespace sped {

class EDAZuSPEDException : public base::Error {
public:
    using base::Error::Error;
};

// A line callback: receives the line text and may replace it (an empty text drops the line).
using TWriteRegistroEvent = std::function<void(QString &ALinha)>;

class TDAZuSPED : public TDAZuTXTClass {
public:
    const QDate &DT_INI() const { return m_dtIni; }
    void SetDT_INI(const QDate &value) { m_dtIni = value; }
    const QDate &DT_FIN() const { return m_dtFin; }
    void SetDT_FIN(const QDate &value) { m_dtFin = value; }
    bool Gravado() const { return m_gravado; }
    void SetGravado(bool value) { m_gravado = value; }

    virtual void AlocaRegistros() {}
    virtual void DescartaRegistros() {}
    // Frees the registers, clears the buffer and the counts, and creates fresh registers.
    virtual void LimpaRegistros();

    // Lines this block has put in the file in the current generation, in all and per register
    // code. They are counted as Add takes them, so a line a callback emptied is not counted and
    // a line a callback added is: the closing counts always agree with the file.
    int LinhasGravadas() const { return m_linhas; }
    int Contagem(const QString &registro) const;
    // The register codes counted, in the order their first line was written.
    const QStringList &RegistrosGravados() const { return m_ordem; }
    void ZeraContagem();

protected:
    void LinhaAdicionada(QAnyStringView linha) override;
    // Field messages wait for their line, so that they can name its register.
    void AvisoCampo(const QString &msg) override { m_avisos << msg; }
    void LinhaMontada(QAnyStringView linha) override;
    // Runs a Before or After callback with an empty text and adds what it returns, if anything.
    void EscreveEvento(const TWriteRegistroEvent &evento);
    // Lets the On callback replace the line, then adds it (an emptied line is dropped).
    void AddRegistro(QString linha, const TWriteRegistroEvent &evento = {});
    void AddRegistro(const TLinha &linha, const TWriteRegistroEvent &evento = {});
    // A line joined with %: a text of its own only when a callback is to see it.
    template <typename A, typename B>
    void AddRegistro(const QStringBuilder<A, B> &linha, const TWriteRegistroEvent &evento = {})
    {
        if (evento)
            AddRegistro(QString(linha), evento);
        else
            Add(linha);
    }

private:
    QDate m_dtIni;
    QDate m_dtFin;
    bool m_gravado = false;
    int m_linhas = 0;
    // The few register codes of a block, searched from the last one counted: lines of one code
    // come in runs, so the search seldom goes further.
    struct Contador {
        explicit Contador(QString c);
        QString codigo;
        int linhas = 1;
        // The code as the bytes of a line of file text, when it can be one.
        bool latin1 = false;
        QByteArray bytes;
        bool mesmo(QStringView c) const { return codigo == c; }
        bool mesmo(QLatin1StringView c) const
        {
            return latin1 && bytes.size() == c.size() && std::memcmp(bytes.constData(), c.data(), size_t(c.size())) == 0;
        }
    };
    std::vector<Contador> m_porRegistro;
    size_t m_ultimo = 0;
    QStringList m_ordem;
    QStringList m_avisos;
    template <typename Vista>
    void conta(Vista codigo);
};

} // namespace sped
