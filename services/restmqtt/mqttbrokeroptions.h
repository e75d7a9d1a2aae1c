#ifndef MQTTBROKEROPTIONS_H
#define MQTTBROKEROPTIONS_H

#include <QString>

// How a client logs in to its broker. The defaults are an anonymous login
// over plain TCP.
struct MqttBrokerOptions
{
    QString userName;
    QString password;
    // TLS, checking the broker's certificate (and that it names the broker's
    // address) against `caFile`, or the system's certificates without one.
    bool tls = false;
    QString caFile;
    // The client's own certificate and key, for brokers that ask for one.
    QString certFile;
    QString keyFile;

    bool operator==(const MqttBrokerOptions &other) const
    {
        return userName == other.userName && password == other.password && tls == other.tls
               && caFile == other.caFile && certFile == other.certFile && keyFile == other.keyFile;
    }
    bool operator!=(const MqttBrokerOptions &other) const { return !(*this == other); }
};

#endif // MQTTBROKEROPTIONS_H
