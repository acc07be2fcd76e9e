#pragma once

class QPrinter;

// The program's one printer: every paper measures its texts with it and prints on it; the
// printer-setup dialog changes it. Created on first use (needs the Qt application) and deleted
// with the application. Where no printer is installed it writes PDF files.
QPrinter &SharedPrinter();
