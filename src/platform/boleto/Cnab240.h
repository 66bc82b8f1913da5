// The FEBRABAN CNAB 240 collection layout: remittance with segments P, Q and R, return with T and U.
#pragma once

#include "platform/boleto/Banco.h"

#include <QDateTime>

namespace boleto {

struct Arquivo240 {
    int numeroArquivo = 0;
    QDateTime geracao;
    int versaoArquivo = 0;  // 0: the bank's own
    int versaoLote = 0;
};

QStringList remessa240(const Banco &banco, const Cedente &cedente, const std::vector<Titulo> &titulos, const Arquivo240 &arquivo);

// A return read line by line: the file header gives date and number, each T segment starts a title
// and the U segment after it completes it.
class Retorno240 {
public:
    Retorno240(const Banco &banco, const Cedente &cedente) : m_banco(banco), m_cedente(cedente) {}
    void linha(const QString &linha, std::vector<Titulo> &titulos);
    QDate dataArquivo() const { return m_data; }
    int numeroArquivo() const { return m_numero; }

private:
    const Banco &m_banco;
    const Cedente &m_cedente;
    QDate m_data;
    int m_numero = 0;
};

} // namespace boleto
