#pragma once

// Kind of a transfer-log line: connection progress, what the client sent, what the server
// answered, errors. The transfer log colours and files its lines by it.
enum TProtokollArt : int { paVerbindung, paClient, paServer, paFehler };
