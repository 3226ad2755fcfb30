// Prints the Khronos glTF validator's report on one file as JSON: the counts of errors,
// warnings, infos and hints, and every message with its code and place.
//   node validate-gltf.js MODULES_FOLDER FILE.glb
const path = require('path');
const fs = require('fs');
const validator = require(path.resolve(process.argv[2], 'gltf-validator'));
const bytes = new Uint8Array(fs.readFileSync(process.argv[3]));
validator.validateBytes(bytes, {maxIssues: 100})
    .then((report) => {
      console.log(JSON.stringify({
        errors: report.issues.numErrors,
        warnings: report.issues.numWarnings,
        infos: report.issues.numInfos,
        hints: report.issues.numHints,
        messages: report.issues.messages,
        info: report.info,
      }));
    })
    .catch((error) => {
      console.error(error);
      process.exit(1);
    });
